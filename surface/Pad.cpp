#include "surface/Pad.h"

namespace
{
using juce::Colour;
using juce::ColourGradient;
using juce::Rectangle;

ColourGradient radial (Colour inner, float x1, float y1, Colour outer, float x2, float y2)
{
    return ColourGradient (inner, x1, y1, outer, x2, y2, true);
}

void stroke (juce::Graphics& g, const juce::Path& path, float width)
{
    g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Path roundedRect (Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

juce::Path ellipse (Rectangle<float> r)
{
    juce::Path p;
    p.addEllipse (r);
    return p;
}

const Colour background (0xFF2B2B2B);
const Rectangle<float> body (5.0f, 5.0f, 90.0f, 90.0f);
} // namespace

//==============================================================================
Pad::Pad() : juce::Component ("pad")
{
    setSize (100, 100);
}

Pad::~Pad() = default;

//==============================================================================
void Pad::setState (bool touched)
{
    state = touched;
    repaint();
}

void Pad::setX (float x)
{
    if (x == lastX)
        return;

    lastX = x;
    xPos.store (toPixels (x), std::memory_order_relaxed);
    repaint();
}

void Pad::setY (float y)
{
    if (y == lastY)
        return;

    lastY = y;
    yPos.store (toPixels (y), std::memory_order_relaxed);
    repaint();
}

void Pad::setPressure (float p)
{
    if (p == lastPressure)
        return;

    lastPressure = p;
    pressureDiameter.store (p / 127.0f * 85.0f, std::memory_order_relaxed);
    repaint();
}

//==============================================================================
void Pad::paint (juce::Graphics& g)
{
    const auto bodyFill = radial (juce::Colours::white, 50.0f, 50.0f, Colour (0xFFE4E4E4), 88.0f, 88.0f);

    g.fillAll (background);

    if (! state)
    {
        g.setGradientFill (bodyFill);
        g.fillPath (roundedRect (body, 13.0f));

        g.setGradientFill (radial (juce::Colours::white, 50.0f, 50.0f, juce::Colours::black, 56.0f, 144.0f));
        stroke (g, roundedRect (body, 13.0f), 3.0f);
        return;
    }

    const auto touchedBody = roundedRect (body, 10.0f);
    g.setGradientFill (bodyFill);
    g.fillPath (touchedBody);

    // The green glow along the edge.
    g.setGradientFill (radial (Colour (0xE0FFFFFF), 50.0f, 50.0f, Colour (0xD000FF00), 75.0f, 75.0f));
    stroke (g, touchedBody, 4.0f);

    // Pressure circle.
    const auto d = pressureDiameter.load (std::memory_order_relaxed);
    const auto pressureCircle = ellipse ({ 50.0f - d / 2.0f, 50.0f - d / 2.0f, d, d });
    g.setGradientFill (radial (Colour (0x309D9D9D), 50.0f, 50.0f, juce::Colours::red, 150.0f, 50.0f));
    g.fillPath (pressureCircle);
    stroke (g, pressureCircle, d / 7.0f);

    // Crosshair.
    const auto x = xPos.load (std::memory_order_relaxed);
    const auto y = yPos.load (std::memory_order_relaxed);
    g.setColour (Colour (0x64000000));
    g.drawRect (Rectangle<float> (x, 7.0f, 1.0f, 86.0f), 1.0f);
    g.drawRect (Rectangle<float> (7.0f, y, 86.0f, 1.0f), 1.0f);

    // Inner edge.
    g.setColour (Colour (0xFF101010));
    stroke (g, roundedRect ({ 6.0f, 6.0f, 88.0f, 88.0f }, 10.0f), 1.0f);

    // Glow and centre dot on the finger.
    const auto glow = ellipse ({ x - 12.5f, y - 12.5f, 25.0f, 25.0f });
    g.setGradientFill (radial (Colour (0xFFFFFF00), x, y, Colour (0x00FFFF00), x + 10.0f, y + 10.0f));
    g.fillPath (glow);

    const auto dot = ellipse ({ x - 25.0f / 6.0f, y - 25.0f / 6.0f, 25.0f / 3.0f, 25.0f / 3.0f });
    g.setColour (Colour (0x64000000));
    g.fillPath (dot);

    g.setGradientFill (radial (Colour (0xFF808080), x, y, Colour (0xC0101010), 50.0f, 50.0f));
    stroke (g, dot, 1.0f);
    stroke (g, glow, 4.0f);
}

void Pad::resized()
{
}
