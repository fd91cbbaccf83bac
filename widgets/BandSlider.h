#pragma once

#include "widgets/LayeredComponent.h"
#include "widgets/LiveValue.h"

class AudioEngine;

//==============================================================================
/**
    A touch slider that sweeps the engine's band filter: the one design that the
    horizontal and the vertical sliders share, turned by ninety degrees.

    Its location (raw 0 to 127) sets the band's centre, 200 Hz at 0 to 5200 Hz at 127,
    and its pressure the band's Q for the next location: the harder, the narrower.
    Every slider drives the same band, so the last location of any slider wins, and
    the release of any slider turns the band off. While touched, the slider shows a
    knob at the location and a translucent band whose thickness follows the pressure.

    Its base is the body, plain or lit with the track line; the pressure band, the knob
    and what is drawn over them (end masks and outlines) are its live layers.

    The orientations differ only in a row of data (Design): which way the geometry
    runs, the largest band thickness, the body's gradients, when the background is
    filled, and the end masks.
*/
class BandSlider : public LayeredComponent
{
public:
    ~BandSlider() override;

    Look getLook() const override;
    void paintBase (juce::Graphics&, Look) const override;
    void paintLive (juce::Graphics&) const override;
    void resized() override;

    /** A release turns the band off; a touch changes no filter. */
    void setState (bool touched);

    /** Raw controller value, 0 to 127: moves the knob and sets the band, with the Q of
        the pressure stored now. */
    void setLoc (float v);

    /** Raw controller value, 0 to 127: the band's thickness, and the Q of the next setLoc. */
    void setPressure (float v);

    bool isTouched() const noexcept     { return state; }

    /** Distance of the knob from the track's start, in pixels: 0 to 154 (from the left end,
        or from the top end for a vertical slider, where location 127 is at the top). */
    float getLoc() const noexcept       { return loc; }

    /** Thickness of the pressure band, in pixels. */
    float getPressure() const noexcept  { return pressure; }

    /** The band the sliders set, from a raw location v and a stored pressure in pixels. */
    static float centreFrequencyOf (float v) noexcept;
    static double qOf (float pressure) noexcept;

    /** Every band lifts its centre by this gain factor squared (16 times, +24 dB). */
    static constexpr double gainFactor = 4.0;

    /** The knob's travel along the track, in pixels. */
    static constexpr float travel = 154.0f;

protected:
    /** The row of data that makes one orientation. */
    struct Design;
    static const Design horizontal;
    static const Design vertical;

    BandSlider (AudioEngine* engine, const Design& design);

private:
    AudioEngine* engine = nullptr;
    LiveValue<bool> state = false;
    LiveValue<float> loc = 0.0f;
    LiveValue<float> pressure = 0.0f;
    const Design& design;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandSlider)
};
