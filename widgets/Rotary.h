#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class AudioEngine;

//==============================================================================
/**
    One of the two circular touch sensors, played as an instrument: a touch starts a
    sine tone on the engine's sine synthesiser, the pressure sets its pitch, the angle
    its LFO speed, and the release lets it fade. While touched it shows a pointer and
    a marker at the touched angle and a pressure circle in the middle.
*/
class Rotary : public juce::Component
{
public:
    /** `index` 0 or 1: the rotary of "Rotary Zero" or "Rotary One". */
    Rotary (AudioEngine* engine, int index);
    ~Rotary() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Raw controller values, 0 to 127. */
    void setState (bool touched);
    void setPressure (float v);
    void setLocation (float v);

private:
    AudioEngine* engine = nullptr;
    bool state = false;
    int index = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Rotary)
};
