#include "widgets/TouchButton.h"

struct TouchButton::Style
{
    const char* componentName;
};

namespace
{
const TouchButton::Style upStyle { "upButton" };
const TouchButton::Style otherStyle { "" };
} // namespace

TouchButton::TouchButton (AudioEngine* engineToUse, const Style& styleToUse)
    : juce::Component (styleToUse.componentName), engine (engineToUse), style (styleToUse)
{
    setSize (600, 400);
}

TouchButton::~TouchButton() = default;

void TouchButton::paint (juce::Graphics&)
{
}

void TouchButton::resized()
{
}

void TouchButton::setState (bool touched)
{
    state = touched;
    repaint();
}

void TouchButton::setPressure (float v)
{
    juce::ignoreUnused (v);
    repaint();
}

UpButton::UpButton (AudioEngine* e) : TouchButton (e, upStyle) {}
DownButton::DownButton (AudioEngine* e) : TouchButton (e, otherStyle) {}
LeftButton::LeftButton (AudioEngine* e) : TouchButton (e, otherStyle) {}
RightButton::RightButton (AudioEngine* e) : TouchButton (e, otherStyle) {}
PlayButton::PlayButton (AudioEngine* e) : TouchButton (e, otherStyle) {}
StopButton::StopButton (AudioEngine* e) : TouchButton (e, otherStyle) {}
RecordButton::RecordButton (AudioEngine* e) : TouchButton (e, otherStyle) {}
RhombusButton::RhombusButton (AudioEngine* e) : TouchButton (e, otherStyle) {}
