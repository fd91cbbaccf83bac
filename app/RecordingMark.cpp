#include "app/RecordingMark.h"

#include "surface/SurfaceLayout.h"

RecordingMark::RecordingMark()
{
    setInterceptsMouseClicks (false, false);
    setBounds (SurfaceLayout::width - width - 14, 10, width, height);
}

void RecordingMark::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (0xC0101010));
    g.fillRoundedRectangle (area, area.getHeight() / 2.0f);

    g.setColour (juce::Colour (0xFFE0302A));
    g.fillEllipse (9.0f, (float) height / 2.0f - 6.0f, 12.0f, 12.0f);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (15.0f, juce::Font::bold));
    g.drawText ("REC", 28, 0, width - 34, height, juce::Justification::centredLeft, false);
}
