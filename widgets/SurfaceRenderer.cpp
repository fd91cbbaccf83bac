#include "widgets/SurfaceRenderer.h"

#include "widgets/PathHash.h"
#include "widgets/StrokeMemo.h"

#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

namespace
{
using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;
using EdgeTableRegion = SavedState::EdgeTableRegionType;
using RectangleListRegion = SavedState::RectangleListRegionType;

/** What a scanned shape depends on: the path, the stroke it is drawn with (if any) and
    the whole transform to device pixels, whose offset changes how JUCE rounds edges. */
struct ShapeKey
{
    juce::Path path;
    std::optional<juce::PathStrokeType> stroke;
    juce::AffineTransform transform;
    size_t hash;

    bool operator== (const ShapeKey& other) const noexcept
    {
        return hash == other.hash && stroke == other.stroke && transform == other.transform && path == other.path;
    }
};

struct ShapeKeyHash
{
    size_t operator() (const ShapeKey& k) const noexcept { return k.hash; }
};

/** A shape as JUCE scans it, in device pixels, within the bounds it was scanned in. */
struct KeptShape
{
    juce::Path outline;            // what is filled: the path, or its stroke's outline
    juce::Rectangle<int> area;     // the pixels its outline's bounds cover
    std::vector<juce::EdgeTable> tables;

    /** How many scans within different clips a shape keeps (a shape cut by the bounds of the
        element that draws it is cut the same way every time). */
    static constexpr size_t maxTables = 4;

    /** The shape as JUCE scans it within `clipBounds`. JUCE scans a shape within the clip's
        bounds and cuts it there; a shape scanned within those bounds cut down to one pixel
        around the shape is cut the same way, and fits every clip that cuts it alike. */
    const juce::EdgeTable& scannedWithin (juce::Rectangle<int> clipBounds, const juce::AffineTransform& transform)
    {
        const auto bounds = clipBounds.getIntersection (area.expanded (1));

        for (const auto& table : tables)
            if (table.getMaximumBounds() == bounds)
                return table;

        if (tables.size() >= maxTables)
            tables.erase (tables.begin());

        auto& table = tables.emplace_back (bounds, outline, transform);
        table.optimiseTable();
        return table;
    }
};

KeptShape outlineOf (const ShapeKey& key, float scale)
{
    KeptShape shape;
    shape.outline = key.stroke ? StrokeMemo::outline (key.path, *key.stroke, scale) : key.path;
    shape.area = shape.outline.getBoundsTransformed (key.transform).getSmallestIntegerContainer();
    return shape;
}

/** Copies `n` opaque pixels of three bytes (blue, green, red) into pixels of four with full
    alpha: what JUCE's blend gives for an opaque source, four pixels at a time. */
void copyToARGB (const juce::uint8* src, juce::uint32* dest, int n) noexcept
{
    // Little-endian, as JUCE lays the pixels out there.
    static_assert (sizeof (juce::PixelRGB) == 3 && juce::PixelRGB::indexB == 0 && juce::PixelRGB::indexR == 2
                   && juce::PixelARGB::indexB == 0 && juce::PixelARGB::indexR == 2 && juce::PixelARGB::indexA == 3);
    constexpr juce::uint32 alpha = 0xFF000000;

    for (; n >= 4; n -= 4, src += 12, dest += 4)
    {
        juce::uint32 w[3];
        std::memcpy (w, src, sizeof (w));
        dest[0] = alpha | (w[0] & 0xFFFFFF);
        dest[1] = alpha | (w[0] >> 24) | ((w[1] & 0xFFFF) << 8);
        dest[2] = alpha | (w[1] >> 16) | ((w[2] & 0xFF) << 16);
        dest[3] = alpha | (w[2] >> 8);
    }

    for (; n > 0; --n, src += 3)
        *dest++ = alpha | (juce::uint32) src[0] | ((juce::uint32) src[1] << 8) | ((juce::uint32) src[2] << 16);
}
} // namespace

//==============================================================================
SurfaceRenderer* SurfaceRenderer::of (juce::Graphics& g)
{
    return dynamic_cast<SurfaceRenderer*> (&g.getInternalContext());
}

void SurfaceRenderer::fillKept (const juce::Path& path, const juce::PathStrokeType* stroke)
{
    auto& state = *stack;

    if (state.clip == nullptr || path.isEmpty())
        return;

    thread_local std::unordered_map<ShapeKey, KeptShape, ShapeKeyHash> shapes;

    ShapeKey key { path, {}, state.transform.getTransformWith ({}), 0 };
    PathHash hash;
    hash.add (path).add (key.transform);

    if (stroke != nullptr)
    {
        key.stroke = *stroke;
        hash.add (*stroke);
    }

    key.hash = hash.get();
    auto found = shapes.find (key);

    if (found == shapes.end())
    {
        if (shapes.size() >= capacity)
            shapes.clear();

        auto shape = outlineOf (key, state.transform.getPhysicalPixelScaleFactor());
        found = shapes.emplace (std::move (key), std::move (shape)).first;
    }

    auto& shape = found->second;
    const auto clipBounds = state.clip->getClipBounds();

    // As SavedStateBase::fillPath does.
    if (shape.outline.isEmpty() || ! shape.area.intersects (clipBounds))
        return;

    state.fillShape (*new EdgeTableRegion (shape.scannedWithin (clipBounds, found->first.transform)), false);
}

//==============================================================================
juce::Image::PixelFormat SurfaceRenderer::getTargetFormat() const
{
    return stack->image.getFormat();
}

bool SurfaceRenderer::copyOpaque (const juce::Image& picture, juce::Rectangle<int> area, juce::Point<int> at)
{
    auto& state = *stack;

    if (state.clip == nullptr)
        return true;

    auto* rectangles = dynamic_cast<RectangleListRegion*> (state.clip.get());
    const auto destFormat = state.image.getFormat();

    const auto sameFormat = picture.getFormat() == destFormat && destFormat != juce::Image::SingleChannel;
    const auto addAlpha = picture.getFormat() == juce::Image::RGB && destFormat == juce::Image::ARGB;

    if (rectangles == nullptr || ! state.transform.isOnlyTranslated || state.fillType.colour.getAlpha() != 0xFF
         || ! (sameFormat || addAlpha))
        return false;

    const auto offset = at + state.transform.offset - area.getPosition(); // from the picture's pixels to the image's
    area = area.getIntersection (picture.getBounds());
    const auto target = (area + offset).getIntersection (state.image.getBounds());

    const juce::Image::BitmapData from (picture, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (state.image, juce::Image::BitmapData::readWrite);

    if (sameFormat ? to.pixelStride != from.pixelStride : (from.pixelStride != 3 || to.pixelStride != 4))
        return false;

    for (const auto& clipRectangle : rectangles->clip)
    {
        const auto r = clipRectangle.getIntersection (target);

        for (int y = r.getY(); y < r.getBottom(); ++y)
        {
            const auto* src = from.getPixelPointer (r.getX() - offset.x, y - offset.y);
            auto* dest = to.getPixelPointer (r.getX(), y);

            if (sameFormat) // an opaque pixel blended over anything is itself
                std::memcpy (dest, src, (size_t) (r.getWidth() * from.pixelStride));
            else
                copyToARGB (src, reinterpret_cast<juce::uint32*> (dest), r.getWidth());
        }
    }

    return true;
}
