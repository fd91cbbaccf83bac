#pragma once

#include "widgets/LayeredComponent.h"
#include "widgets/LiveValue.h"

class AudioEngine;

//==============================================================================
/**
    One of the two circular touch sensors, played as an instrument: a touch starts a
    sine tone on the engine's sine synthesiser (note 75 for rotary 0, 82 for rotary 1),
    the pressure sets its pitch, the angle its LFO speed, and the release lets it fade.
    While touched it shows a pointer and a marker at the touched angle, a pressure
    circle in the middle and the hub over it.

    Pitch and LFO change only a sounding tone: values sent while the rotary is idle
    are kept for the picture but reach no sound.

    Its base is the body; the pointer, the glowing outlines, the pressure circle, the hub
    and the marker are its live layers.
*/
class Rotary : public LayeredComponent
{
public:
    /** `index` 0 or 1: the rotary of "Rotary Zero" or "Rotary One". */
    Rotary (AudioEngine* engine, int index);
    ~Rotary() override;

    Look getLook() const override;
    void paintBase (juce::Graphics&, Look) const override;
    void paintLive (juce::Graphics&) const override;
    void resized() override;

    /** Touched: starts the rotary's note at velocity 1. Released: ends it with a tail-off. */
    void setState (bool touched);

    /** Raw controller value, 0 to 127: the pressure circle, 0 to 90 pixels across, and
        the pitch, 150 to 250 Hz for rotary 0 and 300 to 400 Hz for rotary 1. */
    void setPressure (float v);

    /** Raw controller value: the angle (0 straight up, a full clockwise turn at 126) and
        the LFO speed, 4 to 304 radians per second at 0 to 127. */
    void setLocation (float v);

    //==============================================================================
    /** The rotary's note on the sine synthesiser. */
    int getNote() const noexcept;

    /** The pitch in Hz and the LFO speed that these raw values ask of rotary `index`. */
    static double pitchFor (int index, float v) noexcept;
    static double lfoRateFor (float v) noexcept;

    /** The angle in radians, in screen coordinates (clockwise), for a raw location. */
    static float angleFor (float v) noexcept;

    bool isTouched() const noexcept { return state; }
    float getPressure() const noexcept { return pressure; }
    float getAngle() const noexcept { return angle; }

    /** Where the pointer ends and the marker's centre lies, from the rotary's centre. */
    static constexpr float pointerLength = 104.5f / 2.0f;
    static constexpr float markerRadius = pointerLength * 0.95f;

private:
    AudioEngine* engine = nullptr;
    LiveValue<bool> state = false;
    LiveValue<float> pressure = 0.0f;
    LiveValue<float> angle = 0.0f;
    int index = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Rotary)
};
