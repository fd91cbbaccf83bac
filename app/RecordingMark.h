#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The mark that shows a take is being recorded: a red dot and "REC" in the surface's
    top right corner, over everything, letting every click through.

    Message thread only.
*/
class RecordingMark : public juce::Component
{
public:
    static constexpr int width = 70;
    static constexpr int height = 20;

    RecordingMark();

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecordingMark)
};
