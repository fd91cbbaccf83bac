/*
 * Draws a single fixed picture: the look is always idle, so paint never reaches the live layers.
 */
#include "widgets/ModeButton.h"

#include "widgets/Drawing.h"

ModeButton::ModeButton (AudioEngine* engineToUse) : engine (engineToUse)
{
    setSize (600, 400);
}

ModeButton::~ModeButton() = default;

LayeredComponent::Look ModeButton::getLook() const
{
    return Look::idle;
}

void ModeButton::paintBase (juce::Graphics& g, Look) const
{
    const auto body = Drawing::circle (juce::Rectangle<float> (5.0f, 5.0f, 25.0f, 25.0f));

    // Has to come first, as it covers the whole element.
    g.fillAll (Drawing::surface);
    Drawing::idleBody (g, body, { 16.0f, 16.0f }, { 32.0f, 24.0f });
}

void ModeButton::resized()
{
}
