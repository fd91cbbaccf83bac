/*
 * Draws a touch pad in two layers: a fixed background for the look that getLook picks from state,
 * and live marks that follow position and pressure. The number setters drop repeats, hand new
 * numbers to values and ask for a repaint; paintLive then draws from the current position and
 * pressure.
 */
#include "surface/Pad.h"

#include "widgets/Drawing.h"

namespace
{
using juce::Colour;
using D = Drawing;

// Drawing coordinates are fixed for the 100 by 100 size set in the constructors; this rectangle
// leaves a margin of 5 units all round.
const juce::Rectangle<float> body (5.0f, 5.0f, 90.0f, 90.0f);
} // namespace

//==============================================================================
Pad::Pad() : LayeredComponent ("pad")
{
    setOpaque (true); // both looks cover the whole pad
    setSize (100, 100);
}

Pad::Pad (const TimeSource& time) : LayeredComponent ("pad"), values (time)
{
    setOpaque (true); // both looks cover the whole pad
    setSize (100, 100);
}

Pad::~Pad() = default;

//==============================================================================
void Pad::setState (bool touched)
{
    // Unlike the numbers, a repeated state still repaints.
    state = touched;
    repaint();
}

bool Pad::takeNew (float value, float& last) noexcept
{
    if (value == last)
        return false;

    last = value;
    return true;
}

void Pad::setX (float x)
{
    if (! takeNew (x, lastX))
        return;

    values.setX (x);
    repaint();
}

void Pad::setY (float y)
{
    if (! takeNew (y, lastY))
        return;

    values.setY (y);
    repaint();
}

void Pad::setPressure (float p)
{
    if (! takeNew (p, lastPressure))
        return;

    values.setPressure (p);
    repaint();
}

//==============================================================================
LayeredComponent::Look Pad::getLook() const
{
    return state ? Look::touched : Look::idle;
}

void Pad::paintBase (juce::Graphics& g, Look look) const
{
    const auto bodyFill = D::body (50.0f, 50.0f, 88.0f, 88.0f);

    g.fillAll (D::surface);

    if (look == Look::idle)
    {
        g.setGradientFill (bodyFill);
        D::fill (g, D::roundedRectangle (body, 13.0f));

        g.setGradientFill (D::radial (juce::Colours::white, 50.0f, 50.0f, juce::Colours::black, 56.0f, 144.0f));
        D::stroke (g, D::roundedRectangle (body, 13.0f), 3.0f);
        return;
    }

    const auto touchedBody = D::roundedRectangle (body, 10.0f);
    g.setGradientFill (bodyFill);
    D::fill (g, touchedBody);

    D::strokeTouchOutline (g, touchedBody);
}

// LayerPainter can call this on its own thread, so it must not read lastX, lastY or lastPressure,
// which the setters write without a lock.
void Pad::paintLive (juce::Graphics& g) const
{
    D::pressureCircle (g, 50.0f, 50.0f, getPressureDiameter());

    // Crosshair.
    const auto x = getXPos();
    const auto y = getYPos();
    g.setColour (D::translucentBlack);
    // x and y are the bars' left and top edges, not their centres; each bar runs from 7 to 93.
    g.drawRect (juce::Rectangle<float> (x, 7.0f, 1.0f, 86.0f), 1.0f);
    g.drawRect (juce::Rectangle<float> (7.0f, y, 86.0f, 1.0f), 1.0f);

    D::strokeInnerOutline (g, D::roundedRectangle ({ 6.0f, 6.0f, 88.0f, 88.0f }, 10.0f));

    // Glow and centre dot on the finger.
    const auto glow = D::circle ({ x - 12.5f, y - 12.5f, 25.0f, 25.0f });
    // The fade ends about 14.1 units out, beyond the circle's radius of 12.5, so the rim keeps
    // roughly 12% of the yellow.
    g.setGradientFill (D::radial (Colour (0xFFFFFF00), x, y, Colour (0x00FFFF00), x + 10.0f, y + 10.0f));
    D::fill (g, glow, D::Shape::passing);

    const auto dot = D::circle ({ x - 25.0f / 6.0f, y - 25.0f / 6.0f, 25.0f / 3.0f, 25.0f / 3.0f });
    g.setColour (D::translucentBlack);
    D::fill (g, dot, D::Shape::passing);

    g.setGradientFill (D::radial (Colour (0xFF808080), x, y, Colour (0xC0101010), 50.0f, 50.0f));
    D::stroke (g, dot, 1.0f, D::Shape::passing);
    D::stroke (g, glow, 4.0f, D::Shape::passing);
}

void Pad::resized()
{
}
