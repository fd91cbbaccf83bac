#include "widgets/ModeButton.h"

ModeButton::ModeButton (AudioEngine* engineToUse) : engine (engineToUse)
{
    setSize (600, 400);
}

ModeButton::~ModeButton() = default;

void ModeButton::paint (juce::Graphics&)
{
}

void ModeButton::resized()
{
}
