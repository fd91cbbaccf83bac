#include "widgets/Drawing.h"

const juce::Colour Drawing::caseGrey (0xFF5B5B5B);
const juce::Colour Drawing::surface (0xFF2B2B2B);
const juce::Colour Drawing::bodyRim (0xFFE4E4E4);
const juce::Colour Drawing::idleOutline (0xFF777777);
const juce::Colour Drawing::innerOutline (0xFF101010);

juce::ColourGradient Drawing::radial (juce::Colour c1, float x1, float y1, juce::Colour c2, float x2, float y2)
{
    return juce::ColourGradient (c1, x1, y1, c2, x2, y2, true);
}

juce::ColourGradient Drawing::touchOutline()
{
    return radial (juce::Colour (0xE0FFFFFF), 50.0f, 50.0f, juce::Colour (0xD000FF00), 75.0f, 75.0f);
}

void Drawing::stroke (juce::Graphics& g, const juce::Path& path, float width)
{
    g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Path Drawing::roundedRectangle (juce::Rectangle<float> bounds, float cornerSize)
{
    juce::Path path;
    path.addRoundedRectangle (bounds, cornerSize);
    return path;
}

juce::Path Drawing::circle (juce::Rectangle<float> bounds)
{
    juce::Path path;
    path.addEllipse (bounds);
    return path;
}

void Drawing::pressureCircle (juce::Graphics& g, float cx, float cy, float d)
{
    const auto path = circle ({ cx - d / 2.0f, cy - d / 2.0f, d, d });
    g.setGradientFill (radial (juce::Colour (0x309D9D9D), 50.0f, 50.0f, juce::Colours::red, 150.0f, 50.0f));
    g.fillPath (path);
    stroke (g, path, d / 7.0f);
}
