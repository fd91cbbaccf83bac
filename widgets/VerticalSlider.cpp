#include "widgets/VerticalSlider.h"

VerticalSlider::VerticalSlider (AudioEngine* engineToUse) : engine (engineToUse)
{
    setSize (600, 400);
}

VerticalSlider::~VerticalSlider() = default;

void VerticalSlider::paint (juce::Graphics&)
{
}

void VerticalSlider::resized()
{
}

void VerticalSlider::setState (bool touched)
{
    state = touched;
    repaint();
}

void VerticalSlider::setLoc (float v)
{
    juce::ignoreUnused (v);
    repaint();
}

void VerticalSlider::setPressure (float v)
{
    juce::ignoreUnused (v);
    repaint();
}
