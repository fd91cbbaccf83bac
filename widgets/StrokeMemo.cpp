#include "widgets/StrokeMemo.h"

#include "widgets/PathHash.h"

#include <unordered_map>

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

struct StrokeHash
{
    size_t operator() (const Stroke& s) const noexcept { return s.hash; }
};

} // namespace

const juce::Path& StrokeMemo::outline (const juce::Path& path, const juce::PathStrokeType& type, float scale)
{
    thread_local std::unordered_map<Stroke, juce::Path, StrokeHash> outlines;

    Stroke key { path, type, scale, PathHash().add (path).add (type).add (scale).get() };

    if (const auto found = outlines.find (key); found != outlines.end())
        return found->second;

    if (outlines.size() >= capacity)
        outlines.clear();

    juce::Path stroked;
    type.createStrokedPath (stroked, path, {}, scale);

    return outlines.emplace (std::move (key), std::move (stroked)).first->second;
}
