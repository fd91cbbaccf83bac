/*
 * Finds a stroke's outline by its hash and an exact comparison, and strokes the path only when no
 * kept outline matches.
 */
#include "widgets/StrokeMemo.h"

#include "widgets/BoundedMemo.h"
#include "widgets/PathHash.h"

namespace
{
/** What an outline depends on. */
struct Stroke
{
    juce::Path path;
    juce::PathStrokeType type;
    float scale;
};

/** A stroke looked up by the path it is drawn along, without copying it. */
struct StrokeProbe
{
    const juce::Path& path;
    const juce::PathStrokeType& type;
    float scale;
    size_t hash;

    // The cheap comparisons come first, so the paths are compared only where type and scale
    // already match.
    bool operator== (const Stroke& kept) const noexcept { return type == kept.type && scale == kept.scale && path == kept.path; }
    Stroke key() const { return { path, type, scale }; }
};

} // namespace

const juce::Path& StrokeMemo::outline (const juce::Path& path, const juce::PathStrokeType& type, float scale)
{
    // One memo per thread needs no lock, and no other thread can push out an outline still in use
    // here.
    thread_local BoundedMemo<Stroke, juce::Path> outlines (capacity);

    return outlines.get (StrokeProbe { path, type, scale, PathHash().add (path).add (type).add (scale).get() },
                         [] (const StrokeProbe& s) { return makeOutline (s.path, s.type, s.scale); });
}

juce::Path StrokeMemo::makeOutline (const juce::Path& path, const juce::PathStrokeType& type, float scale)
{
    thread_local juce::Path room;
    // The empty transform leaves the outline in the path's own coordinates; scale only sets how
    // finely curves are flattened.
    type.createStrokedPath (room, path, {}, scale);
    return room;
}
