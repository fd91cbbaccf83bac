#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <vector>

//==============================================================================
/**
    The drawing vocabulary that the surface's elements share: the radial gradients
    they fill and stroke with, strokes with curved joints and rounded caps, and the
    marks every control draws (body, outlines, touch glow, pressure circle, the
    sliders' knob, band and end masks). All geometry is in the element's own pixels
    and never scales; the widgets only say where.
*/
class Drawing
{
public:
    //==============================================================================
    /** The grey of the window and of the band across the top of the case. */
    static const juce::Colour caseGrey;

    /** The controller's dark body, behind every element. */
    static const juce::Colour surface;

    /** A control's body runs from white at its centre to this at its rim. */
    static const juce::Colour bodyRim;

    /** The outline of an idle control, 3 pixels wide. */
    static const juce::Colour idleOutline;

    /** The thin inner outline of a touched control, 1 pixel wide. */
    static const juce::Colour innerOutline;

    /** Black at alpha 100, (0, 0, 0, 100): the sliders' track lines and the pad's crosshair. */
    static const juce::Colour translucentBlack;

    /** The green of the touch glow: translucent on most controls, opaque on the rotaries. */
    static const juce::Colour touchGreen;
    static const juce::Colour opaqueTouchGreen;

    //==============================================================================
    /** G(c1 at (x1, y1) to c2 at (x2, y2)): c1 at the centre, blending to c2 at the distance
        of (x2, y2), and c2 beyond. */
    static juce::ColourGradient radial (juce::Colour c1, float x1, float y1, juce::Colour c2, float x2, float y2);

    /** A control's body: white at (x1, y1) to the body's rim colour at (x2, y2). */
    static juce::ColourGradient body (float x1, float y1, float x2, float y2);

    /** Fills `path` with a control's body, white at `centre` to the rim colour at `rim`. */
    static void fillBody (juce::Graphics&, const juce::Path& path, juce::Point<float> centre, juce::Point<float> rim);

    /** An idle control: its body (as fillBody), then its idle outline. */
    static void idleBody (juce::Graphics&, const juce::Path& path, juce::Point<float> centre, juce::Point<float> rim);

    /** The glow along the edge of a touched control: G(0xE0FFFFFF at (50, 50) to `green` at (75, 75)). */
    static juce::ColourGradient touchOutline (juce::Colour green = touchGreen);

    //==============================================================================
    /** Whether a shape comes back where it was drawn before (kept: scanned once and filled
        again, see SurfaceRenderer and StrokeMemo), or passes (like the glow that follows a
        finger anywhere on a pad: kept only briefly, for as long as the finger rests, so as
        not to crowd out the shapes that do come back). A kept shape may lie under a
        gradient that moves (a slider's band: its size follows the pressure, its shading the
        finger along it), whose colours are then not kept. Either way the pixels are
        Graphics::fillPath's. */
    enum class Shape
    {
        kept,
        keptUnderMovingGradient,
        passing
    };

    /** Fills `path` with the current fill. */
    static void fill (juce::Graphics&, const juce::Path& path, Shape = Shape::kept);

    /** Strokes `path` with curved joints and rounded end caps. */
    static void stroke (juce::Graphics&, const juce::Path& path, float width, Shape = Shape::kept);

    /** Strokes `path` as `type`: the pixels of Graphics::strokePath. */
    static void stroke (juce::Graphics&, const juce::Path& path, const juce::PathStrokeType& type, Shape = Shape::kept);

    /** The outline of an idle control, 3 pixels wide. */
    static void strokeIdleOutline (juce::Graphics&, const juce::Path& path);

    /** The inner outline of a touched control, 1 pixel wide. */
    static void strokeInnerOutline (juce::Graphics&, const juce::Path& path);

    /** The touch glow along `path`, `width` pixels wide. */
    static void strokeTouchOutline (juce::Graphics&, const juce::Path& path, float width = 4.0f,
                                    juce::Colour green = touchGreen);

    //==============================================================================
    static juce::Path roundedRectangle (juce::Rectangle<float> bounds, float cornerSize);
    static juce::Path circle (juce::Rectangle<float> bounds);

    /** The circle of diameter `d` centred on `centre`. */
    static juce::Path circle (juce::Point<float> centre, float d);

    /** The closed polygon through `points`, in order. */
    static juce::Path polygon (std::initializer_list<juce::Point<float>> points);

    //==============================================================================
    /** The pressure circle of diameter `d` centred on (cx, cy): filled with G(0x309D9D9D at
        (50, 50) to red at (150, 50)), then stroked d / 7 wide with the same gradient or, where
        `ringFrom` is given, with G(0x309D9D9D at `ringFrom` to red at (150, 50)). Nothing
        shows at 0. */
    static void pressureCircle (juce::Graphics&, float cx, float cy, float d,
                                juce::Point<float> ringFrom = { 50.0f, 50.0f });

    /** A slider's track: the outline of `line`, 1 pixel, in translucent black. */
    static void trackLine (juce::Graphics&, juce::Rectangle<float> line);

    /** A slider's pressure band: the rounded rectangle filled with G(0xA00000FF at `from` to
        0xA0000000 at `to`), then outlined in 0xE0000000, 1 pixel. */
    static void pressureBand (juce::Graphics&, juce::Rectangle<float> band, float cornerSize,
                              juce::Point<float> from, juce::Point<float> to);

    /** A slider's knob centred on `centre`: a red glow 20 pixels across whose gradient runs
        from `glowFrom` to `glowFrom` + (10, 10), a dark dot 20/3 across, and both outlined
        (1 and 4 pixels) with G(0xC0101010 at (150, 19) to 0xFF404040 at (50, 50)). */
    static void knob (juce::Graphics&, juce::Point<float> centre, juce::Point<float> glowFrom);

    /** Fills each rectangle in the surface's colour: cuts what a slider drew past its body. */
    static void endMasks (juce::Graphics&, std::initializer_list<juce::Rectangle<float>> masks);

    //==============================================================================
    /** The closed polygon through `points`, in order (a shape kept as data). */
    static juce::Path polygon (const std::vector<juce::Point<float>>& points);

    //==============================================================================
    // The rotary's own marks.

    /** The rotary's pointer: a straight line from `from` to `to`, 2 pixels wide, in
        (200, 200, 200, 200). */
    static void pointer (juce::Graphics&, juce::Point<float> from, juce::Point<float> to);

    /** The rotary's hub on `centre`: a disc 10 across filled with G(white at (50, 50) to
        0xFF9D9D9D at (150, 50)), then a ring 6 across stroked 1 pixel wide with
        G(0x309D9D9D at `ringFrom` to red at (150, 50)). */
    static void hub (juce::Graphics&, juce::Point<float> centre, juce::Point<float> ringFrom);

    /** The rotary's marker: a dot 10 across on `centre`, white at alpha 200, outlined
        1 pixel wide in translucent black. */
    static void marker (juce::Graphics&, juce::Point<float> centre);
};
