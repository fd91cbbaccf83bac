#include "widgets/HorizontalSlider.h"

HorizontalSlider::HorizontalSlider (AudioEngine* engineToUse) : engine (engineToUse)
{
    setSize (600, 400);
}

HorizontalSlider::~HorizontalSlider() = default;

void HorizontalSlider::paint (juce::Graphics&)
{
}

void HorizontalSlider::resized()
{
}

void HorizontalSlider::setState (bool touched)
{
    state = touched;
    repaint();
}

void HorizontalSlider::setLoc (float v)
{
    juce::ignoreUnused (v);
    repaint();
}

void HorizontalSlider::setPressure (float v)
{
    juce::ignoreUnused (v);
    repaint();
}
