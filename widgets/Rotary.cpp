#include "widgets/Rotary.h"

Rotary::Rotary (AudioEngine* engineToUse, int rotaryIndex) : engine (engineToUse), index (rotaryIndex)
{
    setSize (110, 110);
}

Rotary::~Rotary() = default;

void Rotary::paint (juce::Graphics&)
{
}

void Rotary::resized()
{
}

void Rotary::setState (bool touched)
{
    state = touched;
    repaint();
}

void Rotary::setPressure (float v)
{
    juce::ignoreUnused (v);
    repaint();
}

void Rotary::setLocation (float v)
{
    juce::ignoreUnused (v);
    repaint();
}
