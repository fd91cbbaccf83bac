#include "widgets/ModeButton.h"

#include "widgets/Drawing.h"

ModeButton::ModeButton (AudioEngine* engineToUse) : engine (engineToUse)
{
    setSize (600, 400);
}

ModeButton::~ModeButton() = default;

void ModeButton::paint (juce::Graphics& g)
{
    const auto body = Drawing::circle (juce::Rectangle<float> (5.0f, 5.0f, 25.0f, 25.0f));

    g.fillAll (Drawing::surface);
    Drawing::idleBody (g, body, { 16.0f, 16.0f }, { 32.0f, 24.0f });
}

void ModeButton::resized()
{
}
