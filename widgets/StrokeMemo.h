#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/**
    The outlines of the strokes the surface draws, each made once and kept.

    Stroking a path costs more than filling it: JUCE flattens its curves and joins
    every segment with an arc before the outline can be filled. Graphics::strokePath
    makes that outline and fills it; an outline kept here is only filled again, which
    gives the very same pixels. The outlines are kept for each path, width and display
    scale (the flattening follows the scale), so that a stroke whose path comes back
    (an outline that never moves, a pressure circle at a size it had before) is not
    stroked again.

    Each thread that paints keeps its own outlines, up to `capacity`; when there is no
    room, the ones not drawn for longest go first (BoundedMemo).
*/
class StrokeMemo
{
public:
    /** The outline of `path` stroked as `type` at the display scale `scale`, as
        Graphics::strokePath makes it. The reference holds until the next call on the
        same thread. */
    static const juce::Path& outline (const juce::Path& path, const juce::PathStrokeType& type, float scale);

    /** The same outline made afresh and not kept, for a stroke that will not come back. It
        is made in room kept from one call to the next on the same thread, and then copied
        in one piece, rather than grown point by point. */
    static juce::Path makeOutline (const juce::Path& path, const juce::PathStrokeType& type, float scale);

    /** How many outlines a thread keeps at most. */
    static constexpr size_t capacity = 4096;
};
