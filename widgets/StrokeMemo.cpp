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
    size_t hash;

    bool operator== (const Stroke& other) const noexcept
    {
        return hash == other.hash && type == other.type && scale == other.scale && path == other.path;
    }
};

} // namespace

const juce::Path& StrokeMemo::outline (const juce::Path& path, const juce::PathStrokeType& type, float scale)
{
    thread_local BoundedMemo<Stroke, juce::Path> outlines (capacity);

    return outlines.get (Stroke { path, type, scale, PathHash().add (path).add (type).add (scale).get() },
                         [] (const Stroke& s)
                         {
                             juce::Path stroked;
                             s.type.createStrokedPath (stroked, s.path, {}, s.scale);
                             return stroked;
                         });
}
