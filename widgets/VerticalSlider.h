#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class AudioEngine;

//==============================================================================
/**
    One of the four vertical touch sliders: the horizontal slider's design turned by
    ninety degrees (location 0 at the bottom). Its location sweeps the engine's band
    filter and its release turns the filter off.
*/
class VerticalSlider : public juce::Component
{
public:
    explicit VerticalSlider (AudioEngine* engine);
    ~VerticalSlider() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Raw controller values, 0 to 127. */
    void setState (bool touched);
    void setLoc (float v);
    void setPressure (float v);

private:
    AudioEngine* engine = nullptr;
    bool state = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalSlider)
};
