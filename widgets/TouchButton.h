#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class AudioEngine;

//==============================================================================
/**
    The controller's touch buttons: arrows, rhombus, play, stop and record. A touch
    button lights up while touched, shows its pressure as a circle and plays the cheer
    sound each time it is touched. The members of the family differ only in their row
    of data (shape, idle body gradient, pressure centre, outline width).
*/
class TouchButton : public juce::Component
{
public:
    /** The row of data that makes one member of the family. */
    struct Style;

    TouchButton (AudioEngine* engine, const Style& style);
    ~TouchButton() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Raw controller values, 0 to 127. */
    void setState (bool touched);
    void setPressure (float v);

private:
    AudioEngine* engine = nullptr;
    bool state = false;
    const Style& style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TouchButton)
};

//==============================================================================
// The members of the family.
struct UpButton      : TouchButton { explicit UpButton (AudioEngine*); };
struct DownButton    : TouchButton { explicit DownButton (AudioEngine*); };
struct LeftButton    : TouchButton { explicit LeftButton (AudioEngine*); };
struct RightButton   : TouchButton { explicit RightButton (AudioEngine*); };
struct PlayButton    : TouchButton { explicit PlayButton (AudioEngine*); };
struct StopButton    : TouchButton { explicit StopButton (AudioEngine*); };
struct RecordButton  : TouchButton { explicit RecordButton (AudioEngine*); };
struct RhombusButton : TouchButton { explicit RhombusButton (AudioEngine*); };
