#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class AudioEngine;
class Sampler;

//==============================================================================
/**
    The long slider under the pad grid. While touched it shows a knob at the location
    and a band whose length follows the touch width and whose height follows the
    pressure; its location sets the drum loop's volume.
*/
class LongSlider : public juce::Component
{
public:
    explicit LongSlider (AudioEngine* engine);
    ~LongSlider() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The loop sampler whose player gain the location sets; set before the first message. */
    void setSampler (Sampler*);

    /** Raw controller values, 0 to 127. */
    void setState (bool touched);
    void setLoc (float v);
    void setPressure (float v);
    void setWidth (float v);

private:
    AudioEngine* engine = nullptr;
    bool state = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LongSlider)
};
