#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The drawing vocabulary that the surface's elements share: the radial gradients
    they fill and stroke with, strokes with curved joints and rounded caps, and the
    colours and marks every control draws (body, outlines, touch glow, pressure
    circle). All geometry is in the element's own pixels and never scales.
*/
class Drawing
{
public:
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

    /** G(c1 at (x1, y1) to c2 at (x2, y2)): c1 at the centre, blending to c2 at the distance
        of (x2, y2), and c2 beyond. */
    static juce::ColourGradient radial (juce::Colour c1, float x1, float y1, juce::Colour c2, float x2, float y2);

    /** The green glow along the edge of a touched control. */
    static juce::ColourGradient touchOutline();

    /** Strokes `path` with curved joints and rounded end caps. */
    static void stroke (juce::Graphics&, const juce::Path& path, float width);

    static juce::Path roundedRectangle (juce::Rectangle<float> bounds, float cornerSize);
    static juce::Path circle (juce::Rectangle<float> bounds);

    /** The pressure circle of diameter `d` centred on (cx, cy): filled, then stroked d / 7
        wide, both with G(0x309D9D9D at (50, 50) to red at (150, 50)). Nothing shows at 0. */
    static void pressureCircle (juce::Graphics&, float cx, float cy, float d);
};
