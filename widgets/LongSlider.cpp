#include "widgets/LongSlider.h"

LongSlider::LongSlider (AudioEngine* engineToUse) : engine (engineToUse)
{
    setSize (600, 400);
}

LongSlider::~LongSlider() = default;

void LongSlider::paint (juce::Graphics&)
{
}

void LongSlider::resized()
{
}

void LongSlider::setSampler (Sampler*)
{
}

void LongSlider::setState (bool touched)
{
    state = touched;
    repaint();
}

void LongSlider::setLoc (float v)
{
    juce::ignoreUnused (v);
    repaint();
}

void LongSlider::setPressure (float v)
{
    juce::ignoreUnused (v);
    repaint();
}

void LongSlider::setWidth (float v)
{
    juce::ignoreUnused (v);
    repaint();
}
