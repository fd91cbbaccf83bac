/*
 * Builds paths, sets a colour or gradient on the Graphics, then paints, mostly through fill and
 * stroke. Those two ask SurfaceRenderer::of for a renderer: if there is one, it gets the path with
 * hints on how long to keep the shape and its colours, otherwise plain Graphics calls do the work.
 * Both paint with whatever fill was set last, so a helper that draws a mark sets its fill first,
 * and none puts the old one back. Later layers cover earlier ones, so the order of calls within a
 * mark is part of its look.
 */
#include "widgets/Drawing.h"

#include "widgets/StrokeMemo.h"
#include "widgets/SurfaceRenderer.h"

#include <utility>

// Values are 0xAARRGGBB: the 0x64 of translucentBlack is alpha 100 of 255, the 0xD0 of touchGreen
// is 208, about 82 percent.
const juce::Colour Drawing::caseGrey (0xFF5B5B5B);
const juce::Colour Drawing::surface (0xFF2B2B2B);
const juce::Colour Drawing::bodyRim (0xFFE4E4E4);
const juce::Colour Drawing::idleOutline (0xFF777777);
const juce::Colour Drawing::innerOutline (0xFF101010);
const juce::Colour Drawing::translucentBlack (0x64000000);
const juce::Colour Drawing::touchGreen (0xD000FF00);
const juce::Colour Drawing::opaqueTouchGreen (0xFF00FF00);

namespace
{
// Alpha 0x30 is 48 of 255, so gradients that start here are nearly clear at their centre and grow
// denser towards opaque red.
const juce::Colour pressureGrey (0x309D9D9D);

// A rounded rectangle and an ellipse take this many coordinates and markers in a path; with
// room for them made first, a path is not grown step by step.
constexpr int roundedRectangleSize = 48, ellipseSize = 32;
} // namespace

//==============================================================================
juce::ColourGradient Drawing::radial (juce::Colour c1, float x1, float y1, juce::Colour c2, float x2, float y2)
{
    // The points are in the element's coordinates, not relative to the path being painted. Only
    // the distance between them counts, not the direction: (50, 50) to (150, 50) is a radius of
    // 100 all round.
    return juce::ColourGradient (c1, x1, y1, c2, x2, y2, true);
}

juce::ColourGradient Drawing::body (float x1, float y1, float x2, float y2)
{
    return radial (juce::Colours::white, x1, y1, bodyRim, x2, y2);
}

void Drawing::fillBody (juce::Graphics& g, const juce::Path& path, juce::Point<float> centre, juce::Point<float> rim)
{
    g.setGradientFill (body (centre.x, centre.y, rim.x, rim.y));
    fill (g, path);
}

void Drawing::idleBody (juce::Graphics& g, const juce::Path& path, juce::Point<float> centre, juce::Point<float> rim)
{
    fillBody (g, path, centre, rim);
    strokeIdleOutline (g, path);
}

juce::ColourGradient Drawing::touchOutline (juce::Colour green)
{
    // The radius is 25 times the root of 2, about 35.4, and beyond it the colour is plain `green`.
    // A circle of radius 50 around (55, 55) stays at least 42.9 from (50, 50), so its glow is
    // solid green.
    return radial (juce::Colour (0xE0FFFFFF), 50.0f, 50.0f, green, 75.0f, 75.0f);
}

//==============================================================================
namespace
{
// Together with colourMemory this turns a Shape into two hints: kept gives lasting and lasting,
// keptUnderMovingGradient a lasting shape with brief colours, passing brief and brief.
SurfaceRenderer::Memory shapeMemory (Drawing::Shape shape)
{
    return shape == Drawing::Shape::passing ? SurfaceRenderer::Memory::brief : SurfaceRenderer::Memory::lasting;
}

SurfaceRenderer::Memory colourMemory (Drawing::Shape shape)
{
    return shape == Drawing::Shape::kept ? SurfaceRenderer::Memory::lasting : SurfaceRenderer::Memory::brief;
}
} // namespace

void Drawing::fill (juce::Graphics& g, const juce::Path& path, Shape shape)
{
    // The null stroke type tells fillKept to fill the path itself. Without a renderer the shape
    // hint has no effect.
    if (auto* renderer = SurfaceRenderer::of (g))
        renderer->fillKept (path, nullptr, shapeMemory (shape), colourMemory (shape));
    else
        g.fillPath (path);
}

void Drawing::stroke (juce::Graphics& g, const juce::Path& path, float width, Shape shape)
{
    stroke (g, path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), shape);
}

void Drawing::stroke (juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& type, Shape shape)
{
    // The renderer gets the address of the caller's stroke type, which the width overload makes as
    // a temporary, so it is valid only during this call. Without a renderer, a passing stroke
    // bypasses StrokeMemo, so it takes no place there. The outline is made for the physical pixel
    // scale because the fineness of its curves depends on it.
    if (auto* renderer = SurfaceRenderer::of (g))
        renderer->fillKept (path, &type, shapeMemory (shape), colourMemory (shape));
    else if (shape == Shape::passing)
        g.strokePath (path, type);
    else // what g.strokePath does, with the outline made once
        g.fillPath (StrokeMemo::outline (path, type, g.getInternalContext().getPhysicalPixelScaleFactor()));
}

void Drawing::strokeIdleOutline (juce::Graphics& g, const juce::Path& path)
{
    // A stroke straddles its path, so 3 pixels reach 1.5 beyond the shape; the element needs that
    // much margin around its body.
    g.setColour (idleOutline);
    stroke (g, path, 3.0f);
}

void Drawing::strokeInnerOutline (juce::Graphics& g, const juce::Path& path)
{
    g.setColour (innerOutline);
    stroke (g, path, 1.0f);
}

void Drawing::strokeTouchOutline (juce::Graphics& g, const juce::Path& path, float width, juce::Colour green)
{
    g.setGradientFill (touchOutline (green));
    stroke (g, path, width);
}

//==============================================================================
juce::Path Drawing::roundedRectangle (juce::Rectangle<float> bounds, float cornerSize)
{
    juce::Path path;
    path.preallocateSpace (roundedRectangleSize);
    path.addRoundedRectangle (bounds, cornerSize);
    return path;
}

juce::Path Drawing::circle (juce::Rectangle<float> bounds)
{
    juce::Path path;
    path.preallocateSpace (ellipseSize);
    path.addEllipse (bounds);
    return path;
}

juce::Path Drawing::circle (juce::Point<float> centre, float d)
{
    return circle (juce::Rectangle<float> (d, d).withCentre (centre));
}

juce::Path Drawing::polygon (std::initializer_list<juce::Point<float>> points)
{
    // The explicit vector selects the other overload; passing `points` on as it is would call this
    // same function without end.
    return polygon (std::vector<juce::Point<float>> (points));
}

//==============================================================================
void Drawing::pressureCircle (juce::Graphics& g, float cx, float cy, float d, juce::Point<float> ringFrom)
{
    // The ring is centred on the circle's edge, so the mark reaches d / 2 + d / 14 from the
    // centre: for d = 21 the ring is 3 wide and ends 12 pixels out.
    const auto path = circle ({ cx - d / 2.0f, cy - d / 2.0f, d, d });
    g.setGradientFill (radial (pressureGrey, 50.0f, 50.0f, juce::Colours::red, 150.0f, 50.0f));
    fill (g, path);

    // Moving the ring's start also changes its radius, as the end stays at (150, 50): from (55,
    // 55) it is about 95, so a ring 51 pixels out is only about half way to red.
    g.setGradientFill (radial (pressureGrey, ringFrom.x, ringFrom.y, juce::Colours::red, 150.0f, 50.0f));
    stroke (g, path, d / 7.0f);
}

void Drawing::trackLine (juce::Graphics& g, juce::Rectangle<float> line)
{
    g.setColour (translucentBlack);
    g.drawRect (line, 1.0f);
}

void Drawing::pressureBand (juce::Graphics& g, juce::Rectangle<float> band, float cornerSize,
                            juce::Point<float> from, juce::Point<float> to)
{
    // The band's size follows the pressure, and comes back with it; its shading follows the
    // finger along the slider.
    const auto path = roundedRectangle (band, cornerSize);
    // Both ends have alpha 0xA0, so what lies beneath shows through evenly and only the hue runs
    // from blue to black.
    g.setGradientFill (radial (juce::Colour (0xA00000FF), from.x, from.y, juce::Colour (0xA0000000), to.x, to.y));
    fill (g, path, Shape::keptUnderMovingGradient);

    // A plain colour does not move with the finger, so the outline can use the default, which
    // keeps its colours too.
    g.setColour (juce::Colour (0xE0000000));
    stroke (g, path, 1.0f);
}

void Drawing::knob (juce::Graphics& g, juce::Point<float> centre, juce::Point<float> glowFrom)
{
    const auto glow = circle (centre, 20.0f);
    // The gradient's radius is about 14.1 but the disc's is 10, so with `glowFrom` at the centre
    // some 29 percent of the glow is left at the rim, where it ends sharply.
    g.setGradientFill (radial (juce::Colour (0x50FF0000), glowFrom.x, glowFrom.y,
                               juce::Colour (0x00FF0000), glowFrom.x + 10.0f, glowFrom.y + 10.0f));
    fill (g, glow, Shape::passing);

    const auto dot = circle (centre, 20.0f / 3.0f);
    g.setColour (juce::Colour (0x32000000));
    fill (g, dot, Shape::passing);

    // One gradient serves both strokes. It is fixed in the element, with a radius of about 105, so
    // the outlines are darkest near x = 150 and reach the far grey towards the ends of a long
    // slider.
    g.setGradientFill (radial (juce::Colour (0xC0101010), 150.0f, 19.0f, juce::Colour (0xFF404040), 50.0f, 50.0f));
    stroke (g, dot, 1.0f, Shape::passing);
    stroke (g, glow, 4.0f, Shape::passing);
}

void Drawing::endMasks (juce::Graphics& g, std::initializer_list<juce::Rectangle<float>> masks)
{
    // This paints over pixels rather than clipping, so it must follow whatever it cuts and come
    // before anything that has to stay visible there.
    g.setColour (surface);

    for (const auto& mask : masks)
        g.fillRect (mask);
}

//==============================================================================
juce::Path Drawing::polygon (const std::vector<juce::Point<float>>& points)
{
    juce::Path path;
    bool first = true;

    for (const auto& point : points)
    {
        // exchange returns the old value, so this is true for the first point alone, which opens
        // the sub-path the others extend.
        if (std::exchange (first, false))
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }

    // Adds the edge from the last point back to the first. With no points there is nothing to
    // close and the path stays empty.
    path.closeSubPath();
    return path;
}

//==============================================================================
void Drawing::pointer (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to)
{
    g.setColour (juce::Colour (0xC8C8C8C8));
    g.drawLine ({ from, to }, 2.0f);
}

void Drawing::hub (juce::Graphics& g, juce::Point<float> centre, juce::Point<float> ringFrom)
{
    // The gradient is 100 pixels long and the disc only 10 across, so around (55, 55) it gets no
    // further than about 12 percent from white.
    g.setGradientFill (radial (juce::Colours::white, 50.0f, 50.0f, juce::Colour (0xFF9D9D9D), 150.0f, 50.0f));
    fill (g, circle (centre, 10.0f));

    g.setGradientFill (radial (pressureGrey, ringFrom.x, ringFrom.y, juce::Colours::red, 150.0f, 50.0f));
    stroke (g, circle (centre, 6.0f), 1.0f);
}

void Drawing::marker (juce::Graphics& g, juce::Point<float> centre)
{
    // The outline is centred on the dot's edge, so the mark reaches 5.5 pixels from `centre`.
    const auto dot = circle (centre, 10.0f);
    g.setColour (juce::Colour (0xC8FFFFFF));
    fill (g, dot);

    g.setColour (translucentBlack);
    stroke (g, dot, 1.0f);
}
