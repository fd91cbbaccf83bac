#include "app/RecordingMark.h"

#include "surface/SurfaceLayout.h"

RecordingMark::RecordingMark()
{
    setInterceptsMouseClicks (false, false);
    // In the strip above the pads, clear of the top right pad and of the note of problems.
    setBounds (SurfaceLayout::width - width - 12, 4, width, height);
}

void RecordingMark::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (0xC0101010));
    g.fillRoundedRectangle (area, area.getHeight() / 2.0f);

    g.setColour (juce::Colour (0xFFE0302A));
    g.fillEllipse (8.0f, (float) height / 2.0f - 5.0f, 10.0f, 10.0f);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("REC", 24, 0, width - 30, height, juce::Justification::centredLeft, false);
}
