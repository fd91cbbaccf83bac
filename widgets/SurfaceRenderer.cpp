#include "widgets/SurfaceRenderer.h"

#include "widgets/BoundedMemo.h"
#include "widgets/PathHash.h"
#include "widgets/RadialRow.h"
#include "widgets/RowBlend.h"
#include "widgets/StrokeMemo.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>
#include <variant>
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
};

/** A shape looked up by the path being drawn, without copying it. */
struct ShapeProbe
{
    const juce::Path& path;
    const juce::PathStrokeType* stroke;
    juce::AffineTransform transform;
    size_t hash;

    bool operator== (const ShapeKey& kept) const noexcept
    {
        return (stroke != nullptr ? kept.stroke == *stroke : ! kept.stroke.has_value())
            && transform == kept.transform && path == kept.path;
    }

    ShapeKey key() const
    {
        return { path, stroke != nullptr ? std::optional<juce::PathStrokeType> (*stroke) : std::nullopt, transform };
    }
};

/** What a kept shape was filled with, where its colours are kept too: a solid colour, or a
    radial gradient as it lies in the window. */
using KeptFill = std::variant<juce::uint32, juce::ColourGradient>;

/** A kept shape filled with kept colours, as the pixels JUCE's fillers blend over the image:
    each pixel's colour with the shape's coverage there already taken into it. Where JUCE
    blends colour c at coverage a, it blends the pixel c·a whole (PixelARGB::blend with an
    extra alpha, or a line's colour multiplied by it), and c·a blended over nothing is c·a
    itself: filled over nothing once, the shape's pixels are kept, and blended over the
    image again row by row (RowBlend) they give JUCE's pixels to the bit. A pixel the shape
    leaves alone, or blends nothing into, is left out. In images with alpha only. */
struct KeptPixels
{
    /** A stretch of a row, in the pixels the shape was scanned in, and where its pixels start. */
    struct Run
    {
        int x, y, n;
        size_t from;
    };

    juce::Rectangle<int> bounds;   // the table's
    KeptFill fill;
    std::vector<Run> runs;
    std::vector<juce::PixelARGB> pixels;

    /** Shapes of more pixels than this are filled as JUCE fills them: the memory their pixels
        would take outweighs what blending them row by row saves. */
    static constexpr size_t maxPixels = 2048;

    /** False for a shape of more than maxPixels pixels, which keeps none. */
    bool small = true;

    /** Keeps the pixels that `fillOver (data, shift)` blends when it fills `table` over
        nothing: into an image of the table's bounds, `shift` from where the table lies. */
    template <class FillOver>
    static KeptPixels of (const juce::EdgeTable& table, KeptFill fill, FillOver&& fillOver)
    {
        KeptPixels result { table.getMaximumBounds(), std::move (fill), {}, {} };
        const auto& b = result.bounds;

        if (b.isEmpty())
            return result;

        juce::Image scratch (juce::Image::ARGB, b.getWidth(), b.getHeight(), true, juce::SoftwareImageType());

        fillOver (juce::Image::BitmapData (scratch, juce::Image::BitmapData::readWrite), -b.getPosition());

        const juce::Image::BitmapData data (scratch, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < b.getHeight(); ++y)
        {
            const auto* row = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));

            for (int x = 0; x < b.getWidth();)
            {
                if (row[x].getNativeARGB() == 0)
                {
                    ++x;
                    continue;
                }

                const auto start = x;

                while (x < b.getWidth() && row[x].getNativeARGB() != 0)
                    ++x;

                result.runs.push_back ({ b.getX() + start, b.getY() + y, x - start, result.pixels.size() });
                result.pixels.insert (result.pixels.end(), row + start, row + x);

                if (result.pixels.size() > maxPixels)
                    return { result.bounds, std::move (result.fill), {}, {}, false };
            }
        }

        result.runs.shrink_to_fit();
        result.pixels.shrink_to_fit();
        return result;
    }

    /** Blends the pixels over an image with alpha, `shift` from where the shape was scanned. */
    void blendOver (const juce::Image::BitmapData& dest, juce::Point<int> shift) const noexcept
    {
        for (const auto& run : runs)
            RowBlend::over (reinterpret_cast<juce::PixelARGB*> (dest.getPixelPointer (run.x + shift.x, run.y + shift.y)),
                            pixels.data() + run.from, run.n);
    }
};

/** A shape as JUCE scans it, in device pixels, within the bounds it was scanned in. */
struct KeptShape
{
    juce::Path outline;            // what is filled: the path, or its stroke's outline
    juce::Rectangle<int> area;     // the pixels its outline's bounds cover
    std::vector<juce::EdgeTable> tables;
    std::vector<KeptPixels> pixels;

    /** How many fills of a shape's scans are kept as pixels. */
    static constexpr size_t maxFills = 2;

    /** Blends the pixels of `table`, one of this shape's, filled with `fill` over `dest`,
        `shift` from where the table lies; kept at the first fill (KeptPixels::of). Returns
        false, having drawn nothing, for a shape too big to keep them. */
    template <class FillOver>
    bool blendKept (const juce::EdgeTable& table, const KeptFill& fill, FillOver&& fillOver,
                    const juce::Image::BitmapData& dest, juce::Point<int> shift)
    {
        const auto bounds = table.getMaximumBounds();
        const auto found = std::find_if (pixels.begin(), pixels.end(),
                                         [&] (const KeptPixels& p) { return p.bounds == bounds && p.fill == fill; });
        const KeptPixels* kept = found != pixels.end() ? &*found : nullptr;

        if (kept == nullptr)
        {
            if (pixels.size() >= maxFills)
                pixels.erase (pixels.begin());

            kept = &pixels.emplace_back (KeptPixels::of (table, fill, std::forward<FillOver> (fillOver)));
        }

        if (! kept->small)
            return false;

        kept->blendOver (dest, shift);
        return true;
    }

    /** How many scans within different clips a shape keeps (a shape cut by the bounds of the
        element that draws it is cut the same way every time). */
    static constexpr size_t maxTables = 4;

    /** Where JUCE scans a shape that covers `area` within `clipBounds`: JUCE scans a shape
        within the clip's bounds and cuts it there, and a shape scanned within those bounds cut
        down to one pixel around the shape is cut the same way. */
    static juce::Rectangle<int> boundsWithin (juce::Rectangle<int> clipBounds, juce::Rectangle<int> area)
    {
        return clipBounds.getIntersection (area.expanded (1));
    }

    /** The shape as JUCE scans it within `clipBounds`, made tight: a kept table is only ever
        filled as it is, never cut again (JUCE's clipping of a tight table can copy between
        overlapping rows). */
    const juce::EdgeTable& scannedWithin (juce::Rectangle<int> clipBounds, const juce::AffineTransform& transform)
    {
        const auto bounds = boundsWithin (clipBounds, area);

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

/** A kept table filled a whole number of pixels from where it was scanned, for JUCE's
    fillers, which take any table that iterates. */
struct ShiftedTable
{
    template <class Callback>
    struct Shifted
    {
        Callback& callback;
        const int dx, dy;

        void setEdgeTableYPos (int y) noexcept                   { callback.setEdgeTableYPos (y + dy); }
        void handleEdgeTablePixel (int x, int alpha) noexcept    { callback.handleEdgeTablePixel (x + dx, alpha); }
        void handleEdgeTablePixelFull (int x) noexcept           { callback.handleEdgeTablePixelFull (x + dx); }
        void handleEdgeTableLine (int x, int w, int alpha) noexcept { callback.handleEdgeTableLine (x + dx, w, alpha); }
        void handleEdgeTableLineFull (int x, int w) noexcept     { callback.handleEdgeTableLineFull (x + dx, w); }
    };

    template <class Callback>
    void iterate (Callback& callback) const noexcept
    {
        Shifted<Callback> shifted { callback, shift.x, shift.y };
        table.iterate (shifted);
    }

    const juce::EdgeTable& table;
    const juce::Point<int> shift;
};

KeptShape outlineOf (const ShapeProbe& probe, float scale, bool lasting)
{
    KeptShape shape;

    if (probe.stroke == nullptr)
        shape.outline = probe.path;
    else if (lasting)
        shape.outline = StrokeMemo::outline (probe.path, *probe.stroke, scale);
    else // an outline kept briefly would only crowd the lasting ones out of the memo
        shape.outline = StrokeMemo::makeOutline (probe.path, *probe.stroke, scale);

    shape.area = shape.outline.getBoundsTransformed (probe.transform).getSmallestIntegerContainer();
    return shape;
}

/** The colours of a radial gradient, untransformed, at each pixel of an area, as JUCE works
    them out pixel by pixel while it fills: a shape filled again with the same gradient
    reads them instead of working them out again. */
struct GradientField
{
    juce::Rectangle<int> area;
    std::vector<juce::PixelARGB> colours;

    /** Makes sure the field covers `needed`, working out the colours of `gradient` anew over
        what it covers then. */
    void cover (juce::Rectangle<int> needed, const juce::ColourGradient& gradient)
    {
        if (area.contains (needed))
            return;

        area = area.isEmpty() ? needed : area.getUnion (needed);
        colours.resize ((size_t) area.getWidth() * (size_t) area.getHeight());

        // As SoftwareRendererSavedState::fillWithGradient and EdgeTableFillers::Gradient do.
        juce::HeapBlock<juce::PixelARGB> lookupTable;
        const auto numEntries = gradient.createLookupTable ({}, lookupTable);
        RadialRow::Radial radial (gradient, {}, lookupTable, numEntries - 1);
        RadialRow row (radial);

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            row.setY (y);
            row.colours (area.getX(), area.getWidth(), &colours[(size_t) (y - area.getY()) * (size_t) area.getWidth()]);
        }
    }

    const juce::PixelARGB* row (int y) const noexcept
    {
        return colours.data() + (size_t) (y - area.getY()) * (size_t) area.getWidth() - area.getX();
    }
};

/** A gradient looked up without copying it. */
struct GradientProbe
{
    const juce::ColourGradient& gradient;
    size_t hash;

    bool operator== (const juce::ColourGradient& kept) const noexcept { return gradient == kept; }
    const juce::ColourGradient& key() const noexcept { return gradient; }
};

/** How many gradient fields a thread keeps at most. */
constexpr size_t maxFields = 1024;

/** JUCE's EdgeTableFillers::Gradient, with the colours of a row taken from `Colours` a
    stretch at a time and, in images with alpha, blended over it a stretch at a time too
    (RowBlend). `Colours` gives the colour of one pixel of the current row (at) and calls
    back with the colours of a stretch of it (forStretches). The pixels are written `shift`
    from where the table lies. */
template <class PixelType, class Colours>
struct GradientFill
{
    GradientFill (const juce::Image::BitmapData& dest, Colours& c, juce::Point<int> shift = {})
        : destData (dest), colours (c), dx (shift.x), dy (shift.y) {}

    void setEdgeTableYPos (int y) noexcept
    {
        linePixels = juce::addBytesToPointer (reinterpret_cast<PixelType*> (destData.getLinePointer (y + dy)), dx * destData.pixelStride);
        colours.setY (y);
    }

    PixelType* pixel (int x) const noexcept { return juce::addBytesToPointer (linePixels, x * destData.pixelStride); }

    void handleEdgeTablePixel (int x, int alphaLevel) const noexcept { pixel (x)->blend (colours.at (x), (juce::uint32) alphaLevel); }
    void handleEdgeTablePixelFull (int x) const noexcept              { pixel (x)->blend (colours.at (x)); }

    void handleEdgeTableLine (int x, int width, int alphaLevel) const noexcept
    {
        if (alphaLevel >= 0xFF)
            handleEdgeTableLineFull (x, width);
        else
            blendLine (x, width, (juce::uint32) alphaLevel);
    }

    void handleEdgeTableLineFull (int x, int width) const noexcept { blendLine (x, width, std::nullopt); }

    void blendLine (int x, int width, std::optional<juce::uint32> extraAlpha) const noexcept
    {
        colours.forStretches (x, width, [this, extraAlpha] (int from, int n, const juce::PixelARGB* c)
        {
            if constexpr (std::is_same_v<PixelType, juce::PixelARGB>)
            {
                if (extraAlpha.has_value())
                    RowBlend::over (pixel (from), c, n, *extraAlpha);
                else
                    RowBlend::over (pixel (from), c, n);
            }
            else
            {
                for (int i = 0; i < n; ++i)
                    extraAlpha.has_value() ? pixel (from + i)->blend (c[i], *extraAlpha) : pixel (from + i)->blend (c[i]);
            }
        });
    }

    const juce::Image::BitmapData& destData;
    Colours& colours;
    const int dx, dy;
    PixelType* linePixels = nullptr;
};

/** A gradient's colours read from its field, where the table lies. */
struct FieldColours
{
    const GradientField& field;
    const juce::PixelARGB* row = nullptr;

    void setY (int y) noexcept                       { row = field.row (y); }
    juce::PixelARGB at (int x) const noexcept         { return row[x]; }

    template <class Callback>
    void forStretches (int x, int width, Callback&& callback) const noexcept { callback (x, width, row + x); }
};

/** An untransformed radial gradient's colours worked out a stretch of a row at a time
    (RadialRow), in image pixels. */
struct RadialColours
{
    RadialRow row;

    void setY (int y) noexcept                       { row.setY (y); }
    juce::PixelARGB at (int x) const noexcept         { return row.colourAt (x); }

    template <class Callback>
    void forStretches (int x, int width, Callback&& callback) const noexcept
    {
        constexpr int stretch = 64;
        juce::PixelARGB colours[stretch];

        for (int n; width > 0; x += n, width -= n)
        {
            n = std::min (width, stretch);
            row.colours (x, n, colours);
            callback (x, n, colours);
        }
    }
};

/** Fills `shape`, shifted, with the untransformed radial `gradient`, in image pixels: what
    SoftwareRendererSavedState::fillWithGradient does, and the same pixels. */
void fillWithRadialGradient (SavedState& state, const ShiftedTable& shape, juce::ColourGradient& gradient)
{
    if (state.image.getFormat() != juce::Image::ARGB)
        return state.fillWithGradient (shape, gradient, {}, true);

    juce::HeapBlock<juce::PixelARGB> lookupTable;
    const auto numEntries = gradient.createLookupTable ({}, lookupTable);
    RadialRow::Radial radial (gradient, {}, lookupTable, numEntries - 1);

    const juce::Image::BitmapData destData (state.image, juce::Image::BitmapData::readWrite);
    RadialColours colours { RadialRow (radial) };
    GradientFill<juce::PixelARGB, RadialColours> fill (destData, colours);
    shape.iterate (fill);
}

/** The field of `gradient` (radial, in the pixels shapes are scanned in), covering `needed`. */
const GradientField& fieldOf (const juce::ColourGradient& gradient, juce::Rectangle<int> needed)
{
    thread_local BoundedMemo<juce::ColourGradient, GradientField> fields (maxFields);

    PathHash hash;
    hash.add (gradient.point1.x).add (gradient.point1.y).add (gradient.point2.x).add (gradient.point2.y);

    for (int i = 0; i < gradient.getNumColours(); ++i)
        hash.add ((float) gradient.getColour (i).getARGB()).add ((float) gradient.getColourPosition (i));

    auto& field = fields.get (GradientProbe { gradient, hash.get() }, [] (const GradientProbe&) { return GradientField {}; });
    field.cover (needed, gradient);
    return field;
}

/** Fills `shape` with `gradient` (radial, in the pixels the shape was scanned in) from its
    field, into `destData` `shift` from where it was scanned. */
void fillFromField (const juce::Image::BitmapData& destData, const juce::EdgeTable& shape, const juce::ColourGradient& gradient,
                    juce::Point<int> shift)
{
    FieldColours colours { fieldOf (gradient, shape.getMaximumBounds()) };

    if (destData.pixelFormat == juce::Image::ARGB)
    {
        GradientFill<juce::PixelARGB, FieldColours> fill (destData, colours, shift);
        shape.iterate (fill);
    }
    else
    {
        GradientFill<juce::PixelRGB, FieldColours> fill (destData, colours, shift);
        shape.iterate (fill);
    }
}

/** Fills `shape` with a solid colour into `destData`, `shift` from where it was scanned: what
    SoftwareRendererSavedState::fillWithSolidColour does, into an image with alpha. */
void fillWithSolidColour (const juce::Image::BitmapData& destData, const juce::EdgeTable& shape, juce::PixelARGB colour,
                          juce::Point<int> shift)
{
    juce::RenderingHelpers::EdgeTableFillers::SolidColour<juce::PixelARGB, false> fill (destData, colour);
    ShiftedTable { shape, shift }.iterate (fill);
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
SurfaceRenderer::SurfaceRenderer (const juce::Image& image)
    : juce::LowLevelGraphicsSoftwareRenderer (image)
{
}

SurfaceRenderer::SurfaceRenderer (const juce::Image& image, juce::Point<int> o, const juce::RectangleList<int>& initialClip)
    : juce::LowLevelGraphicsSoftwareRenderer (image, o, initialClip), origin (o)
{
}

SurfaceRenderer* SurfaceRenderer::of (juce::Graphics& g)
{
    return dynamic_cast<SurfaceRenderer*> (&g.getInternalContext());
}

void SurfaceRenderer::fillKept (const juce::Path& path, const juce::PathStrokeType* stroke, Memory memory, Memory colours)
{
    auto& state = *stack;

    if (state.clip == nullptr || path.isEmpty())
        return;

    thread_local BoundedMemo<ShapeKey, KeptShape> lasting (capacity), brief (briefCapacity);
    auto& shapes = memory == Memory::lasting ? lasting : brief;

    // The window paints what changed into an image placed at the changed area's corner, so
    // from paint to paint a shape lies a different whole number of pixels into the image.
    // Untransformed but for whole pixels, shapes are kept where they lie in the window and
    // filled that far from there, as if the window were painted whole.
    const auto deviceTransform = state.transform.getTransformWith ({});
    const auto shift = state.transform.isOnlyTranslated ? origin : juce::Point<int>();
    const auto transform = deviceTransform.translated ((float) -shift.x, (float) -shift.y);

    PathHash hash;
    hash.add (path).add (transform);

    if (stroke != nullptr)
        hash.add (*stroke);

    const auto scale = state.transform.getPhysicalPixelScaleFactor();
    auto& shape = shapes.get (ShapeProbe { path, stroke, transform, hash.get() },
                              [scale, memory] (const ShapeProbe& p) { return outlineOf (p, scale, memory == Memory::lasting); });
    const auto clipBounds = state.clip->getClipBounds();
    const auto keptClipBounds = clipBounds - shift;

    // As SavedStateBase::fillPath does.
    if (shape.outline.isEmpty() || ! shape.area.intersects (keptClipBounds))
        return;

    // A clip of rectangles that covers the shape's bounds within it cuts nothing more from the
    // shape than its bounds do: the kept table is filled as it is.
    const auto* rectangles = dynamic_cast<RectangleListRegion*> (state.clip.get());

    if (rectangles != nullptr && rectangles->clip.containsRectangle (KeptShape::boundsWithin (keptClipBounds, shape.area) + shift))
    {
        const auto format = state.image.getFormat();

        if (state.fillType.isColour())
        {
            // As SoftwareRendererSavedState::fillShape fills a solid colour.
            const auto& table = shape.scannedWithin (keptClipBounds, transform);
            const auto colour = state.fillType.colour.getPixelARGB();
            const auto fillOver = [&table, colour] (const juce::Image::BitmapData& data, juce::Point<int> s)
                                  { fillWithSolidColour (data, table, colour, s); };

            if (format == juce::Image::ARGB && colours == Memory::lasting
                 && shape.blendKept (table, colour.getNativeARGB(), fillOver,
                                     juce::Image::BitmapData (state.image, juce::Image::BitmapData::readWrite), shift))
                return;

            const ShiftedTable shifted { table, shift };
            state.fillWithSolidColour (shifted, colour, false);
            return;
        }

        if (state.fillType.isGradient() && state.fillType.gradient->isRadial
             && (format == juce::Image::ARGB || format == juce::Image::RGB))
        {
            // As SavedStateBase::fillShape works out the gradient in device pixels.
            auto gradient = *state.fillType.gradient;
            gradient.multiplyOpacity (state.fillType.getOpacity());
            const auto t = state.transform.getTransformWith (state.fillType.transform).translated (-0.5f, -0.5f);

            if (t.isOnlyTranslation())
            {
                const auto& table = shape.scannedWithin (keptClipBounds, transform);

                if (colours == Memory::brief)
                {
                    // A gradient that moves: its colours would not be read again.
                    gradient.point1.applyTransform (t);
                    gradient.point2.applyTransform (t);
                    fillWithRadialGradient (state, { table, shift }, gradient);
                }
                else
                {
                    const auto inWindow = t.translated ((float) -shift.x, (float) -shift.y);
                    gradient.point1.applyTransform (inWindow);
                    gradient.point2.applyTransform (inWindow);
                    const auto fillOver = [&table, &gradient] (const juce::Image::BitmapData& data, juce::Point<int> s)
                                          { fillFromField (data, table, gradient, s); };
                    const juce::Image::BitmapData destData (state.image, juce::Image::BitmapData::readWrite);

                    if (! (format == juce::Image::ARGB && shape.blendKept (table, gradient, fillOver, destData, shift)))
                        fillFromField (destData, table, gradient, shift);
                }

                return;
            }
        }
    }

    // Anything else is scanned and filled as JUCE does it.
    state.fillShape (*new EdgeTableRegion (clipBounds, shape.outline, deviceTransform), false);
}

//==============================================================================
std::optional<juce::Point<int>> SurfaceRenderer::positionInWindow() const
{
    const auto& transform = stack->transform;

    if (! transform.isOnlyTranslated)
        return {};

    return transform.offset - origin;
}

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
