#pragma once

#include "widgets/LayeredComponent.h"
#include "widgets/LiveValue.h"

class AudioEngine;

//==============================================================================
/**
    The controller's touch buttons: arrows, rhombus, play, stop and record. A touch
    button lights up while touched, shows its pressure as a circle and plays the cheer
    sound each time it is touched; a release plays nothing and lets the cheer play out.

    The members of the family differ only in their row of data (shape, idle body
    gradient, pressure centre, touch outline width, whether the idle picture covers
    what lies beneath): see TouchButton.cpp. Their places and sizes on the surface are
    the surface's layout.

    Its base is the body, plain or lit; the pressure circle and the inner outline over it
    are its live layers.
*/
class TouchButton : public LayeredComponent
{
public:
    /** The row of data that makes one member of the family. */
    struct Style;

    TouchButton (AudioEngine* engine, const Style& style);
    ~TouchButton() override;

    Look getLook() const override;
    void paintBase (juce::Graphics&, Look) const override;
    void paintLive (juce::Graphics&) const override;

    /** Rebuilds the button's shape (which does not follow its size). */
    void resized() override;

    /** Touched: plays the cheer (note 1 of the sample synthesiser). Released: no sound. */
    void setState (bool touched);

    /** Raw controller value, 0 to 127: the pressure circle's diameter, 0 to 38 pixels. */
    void setPressure (float v);

    bool isTouched() const noexcept { return state; }
    float getPressure() const noexcept { return pressure; }

private:
    AudioEngine* engine = nullptr;
    LiveValue<bool> state = false;
    LiveValue<float> pressure = 0.0f;
    juce::Path path;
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
