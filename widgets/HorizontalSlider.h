#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class AudioEngine;

//==============================================================================
/**
    One of the four horizontal touch sliders. While touched it shows a knob at the
    touched location and a translucent band whose thickness follows the pressure; its
    location sweeps the engine's band filter and its release turns the filter off.
*/
class HorizontalSlider : public juce::Component
{
public:
    explicit HorizontalSlider (AudioEngine* engine);
    ~HorizontalSlider() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Raw controller values, 0 to 127. */
    void setState (bool touched);
    void setLoc (float v);
    void setPressure (float v);

private:
    AudioEngine* engine = nullptr;
    bool state = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalSlider)
};
