#include "widgets/StrokeMemo.h"

#include <cstring>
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

/** FNV-1a over the bits of the path's elements, the stroke and the scale. */
size_t hashOf (const juce::Path& path, const juce::PathStrokeType& type, float scale)
{
    std::uint64_t h = 14695981039346656037ull;

    const auto add = [&h] (float value)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        h = (h ^ bits) * 1099511628211ull;
    };

    for (juce::Path::Iterator i (path); i.next();)
    {
        add ((float) i.elementType);

        for (const auto v : { i.x1, i.y1, i.x2, i.y2, i.x3, i.y3 })
            add (v);
    }

    add (type.getStrokeThickness());
    add ((float) type.getJointStyle());
    add ((float) type.getEndStyle());
    add (scale);
    return (size_t) h;
}
} // namespace

const juce::Path& StrokeMemo::outline (const juce::Path& path, const juce::PathStrokeType& type, float scale)
{
    thread_local std::unordered_map<Stroke, juce::Path, StrokeHash> outlines;

    Stroke key { path, type, scale, hashOf (path, type, scale) };

    if (const auto found = outlines.find (key); found != outlines.end())
        return found->second;

    if (outlines.size() >= capacity)
        outlines.clear();

    juce::Path stroked;
    type.createStrokedPath (stroked, path, {}, scale);

    return outlines.emplace (std::move (key), std::move (stroked)).first->second;
}
