#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <cstring>

//==============================================================================
/**
    FNV-1a over the bits of a path's elements and of what it is drawn with: the key of
    the outlines and scanned shapes kept for drawing them again.
*/
class PathHash
{
public:
    PathHash& add (float value) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        h = (h ^ bits) * 1099511628211ull;
        return *this;
    }

    PathHash& add (const juce::Path& path) noexcept
    {
        for (juce::Path::Iterator i (path); i.next();)
        {
            add ((float) i.elementType);

            for (const auto v : { i.x1, i.y1, i.x2, i.y2, i.x3, i.y3 })
                add (v);
        }

        return *this;
    }

    PathHash& add (const juce::PathStrokeType& type) noexcept
    {
        return add (type.getStrokeThickness()).add ((float) type.getJointStyle()).add ((float) type.getEndStyle());
    }

    PathHash& add (const juce::AffineTransform& t) noexcept
    {
        for (const auto v : { t.mat00, t.mat01, t.mat02, t.mat10, t.mat11, t.mat12 })
            add (v);

        return *this;
    }

    size_t get() const noexcept { return (size_t) h; }

private:
    std::uint64_t h = 14695981039346656037ull;
};
