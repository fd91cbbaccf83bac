#pragma once

#include "widgets/LayeredComponent.h"
#include "widgets/LiveValue.h"

class AudioEngine;
class Sampler;

//==============================================================================
/**
    The long slider under the pad grid. While touched it shows a knob at the location
    and a band whose length follows the touch width and whose height follows the
    pressure. Its location is the drum loop's volume: every location, touched or not,
    sets the gain of the loop's player, and a release leaves it where it is.

    Its base is the body, plain or with the track line; the band, the knob and what is
    drawn over them are its live layers.
*/
class LongSlider : public LayeredComponent
{
public:
    explicit LongSlider (AudioEngine* engine);
    ~LongSlider() override;

    Look getLook() const override;
    void paintBase (juce::Graphics&, Look) const override;
    void paintLive (juce::Graphics&) const override;
    void resized() override;

    /** The loop sampler whose player gain the location sets; set before the first message.
        Without one, a location still moves the knob. */
    void setSampler (Sampler*);

    /** Raw controller values, 0 to 127. */
    void setState (bool touched);

    /** The knob's centre, x = 13 to 293, and the loop's gain, 0 to 1. */
    void setLoc (float v);

    /** The band's height, 0 to 30 pixels. */
    void setPressure (float v);

    /** The band's extra length, 0 to 300 pixels beyond its 20. */
    void setWidth (float v);

    bool isTouched() const noexcept { return state; }
    float getLoc() const noexcept { return loc; }
    float getPressure() const noexcept { return pressure; }
    float getBandWidth() const noexcept { return width; }

private:
    [[maybe_unused]] AudioEngine* engine = nullptr; // the long slider makes no call through it
    LiveValue<bool> state = false;
    LiveValue<float> loc = 0.0f;
    LiveValue<float> pressure = 0.0f;
    LiveValue<float> width = 10.0f;
    Sampler* sampler = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LongSlider)
};
