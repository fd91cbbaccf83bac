#include "surface/SurfacePictures.h"

#include "widgets/SurfaceRenderer.h"

#include <algorithm>
#include <cmath>

using Look = LayeredComponent::Look;

static int stripHeight = 16;

SurfacePictures::SurfacePictures (const juce::Component& surfaceToDraw, PaintCase paintCaseToUse)
    : surface (surfaceToDraw), paintCase (std::move (paintCaseToUse))
{
}

SurfacePictures::~SurfacePictures() = default;

void SurfacePictures::layOut (std::vector<Item> items)
{
    forget();
    entries.clear();
    changed.clear();
    size = surface.getLocalBounds().getBottomRight();
    int numPictures = 0;

    for (const auto& item : items)
    {
        Entry entry { item.component, dynamic_cast<const LayeredComponent*> (item.component), item.bounds, -1, {}, false, {} };

        for (size_t earlier = 0; earlier < entries.size(); ++earlier)
            if (entries[earlier].bounds.intersects (entry.bounds))
                entry.beneath.push_back (earlier);

        // The first picture that holds nothing the entry overlaps.
        if (entry.layered != nullptr)
        {
            for (entry.picture = 0;; ++entry.picture)
                if (std::none_of (entry.beneath.begin(), entry.beneath.end(),
                                  [&] (size_t e) { return entries[e].picture == entry.picture; }))
                    break;

            numPictures = std::max (numPictures, entry.picture + 1);
        }

        entries.push_back (std::move (entry));
    }

    pictures.resize ((size_t) numPictures);
}

void SurfacePictures::forget()
{
    painter.forgetAll();
    frameUnderWay = false;

    for (auto& entry : entries)
        entry.place.reset();

    casePicture.forget();

    for (auto& looks : pictures)
        for (auto& picture : looks)
            picture.forget();
}

bool SurfacePictures::liesOverSiblings (const juce::Component& component) const
{
    const auto* entry = find (component);

    return entry != nullptr
        && std::any_of (entry->beneath.begin(), entry->beneath.end(), [&] (size_t e)
                        { return entries[e].component->getParentComponent() == component.getParentComponent(); });
}

//==============================================================================
void SurfacePictures::drawSurface (juce::Graphics& g)
{
    makeIfNeeded (g);

    for (const auto& piece : casePieces)
        if (g.clipRegionIntersects (piece))
            casePicture.drawPart (g, piece);

    for (const auto& band : openBands)
    {
        juce::Graphics::ScopedSaveState state (g);

        if (g.reduceClipRegion (band))
            paintCase (g);
    }
}

void SurfacePictures::drawElement (juce::Graphics& g, const LayeredComponent& element)
{
    auto* entry = find (element);

    if (entry == nullptr)
        return;

    makeIfNeeded (g);
    const auto look = element.getLook();

    if (look != Look::idle && ! liesOverTouched (*entry) && painter.drawPainted (g, element, look))
        return;

    if (auto* renderer = SurfaceRenderer::of (g))
    {
        entry->place = renderer->positionInWindow();
        windowFormat = renderer->getTargetFormat();
    }

    // Over a touched sibling, what lies beneath differs from the picture: the element draws
    // its base itself, over what the sibling drew, as it would without pictures.
    if (liesOverTouched (*entry))
        element.paintBase (g, look);
    else
        pictures[(size_t) entry->picture][(size_t) look].drawPart (g, entry->bounds, -entry->bounds.getPosition());

    if (look != Look::idle)
        element.paintLive (g);
}

void SurfacePictures::elementChanged (const juce::Component& element)
{
    auto* entry = find (element);

    if (entry == nullptr)
        return;

    if (! entry->changed && entry->layered != nullptr)
    {
        entry->changed = true;
        changed.push_back ((size_t) (entry - entries.data()));

        // What the painter holds of it is out of date, but for the frame under way.
        if (! frameUnderWay)
            painter.forget (*entry->layered);
    }

    // The whole of each: an element drawn in part is clipped where it would not be whole,
    // and JUCE rounds a shape cut by the clip's right edge a little lighter.
    for (const auto& later : entries)
        if (std::find (later.beneath.begin(), later.beneath.end(), (size_t) (entry - entries.data())) != later.beneath.end()
             && later.component->getParentComponent() == element.getParentComponent())
            later.component->repaint();
}

bool SurfacePictures::paintAhead (std::function<void()> whenPainted)
{
    if (painter.isBusy())
        return false;

    std::vector<LayerPainter::Job> jobs;
    juce::Point<int> extent;

    for (const auto index : std::exchange (changed, {}))
    {
        auto& entry = entries[index];
        entry.changed = false;

        // Where the window paints it untransformed, from its picture.
        const auto look = entry.layered->getLook();
        const auto* picture = pictures[(size_t) entry.picture][(size_t) look].unscaled (windowFormat);

        if (look == Look::idle || liesOverTouched (entry) || ! entry.place.has_value() || picture == nullptr
             || ! picture->getBounds().contains (entry.bounds))
        {
            painter.forget (*entry.layered);
            continue;
        }

        const auto bounds = entry.bounds.withPosition (*entry.place);
        jobs.push_back ({ entry.layered, look, bounds, *picture, entry.bounds });
        extent = { std::max (extent.x, bounds.getRight()), std::max (extent.y, bounds.getBottom()) };
    }

    if (jobs.empty())
        return false;

    painter.start (std::move (jobs), extent, windowFormat, std::move (whenPainted));
    frameUnderWay = true;
    return true;
}

void SurfacePictures::frameShown()
{
    frameUnderWay = false;

    for (const auto index : changed)
        painter.forget (*entries[index].layered);
}

SurfacePictures::Entry* SurfacePictures::find (const juce::Component& component)
{
    return const_cast<Entry*> (std::as_const (*this).find (component));
}

const SurfacePictures::Entry* SurfacePictures::find (const juce::Component& component) const
{
    const auto entry = std::find_if (entries.begin(), entries.end(), [&] (const Entry& e) { return e.component == &component; });
    jassert (entry != entries.end());
    return entry != entries.end() ? &*entry : nullptr;
}

bool SurfacePictures::liesOverTouched (const Entry& entry) const
{
    return std::any_of (entry.beneath.begin(), entry.beneath.end(), [this] (size_t e)
                        { return entries[e].layered != nullptr && entries[e].layered->getLook() != Look::idle; });
}

//==============================================================================
void SurfacePictures::makeIfNeeded (juce::Graphics& context)
{
    const auto scale = CachedPicture::scaleOf (context);

    if (casePicture.isMadeFor (size, scale))
        return;

    // What the painter painted was painted from the pictures being made anew.
    painter.forgetAll();

    paintCase (*casePicture.startMaking (size, scale));

    // The entries go over the case one by one, as the surface draws them whole. Before an
    // entry goes in, `beneath` holds what lies beneath it: the entry's picture of each look
    // takes that, and the entry's base over it.
    CachedPicture beneath;
    const auto beneathGraphics = beneath.startMaking (size, scale);
    casePicture.drawPart (*beneathGraphics, { size.x, size.y });

    std::vector<std::array<std::unique_ptr<juce::Graphics>, LayeredComponent::numLooks>> graphics (pictures.size());

    for (size_t p = 0; p < pictures.size(); ++p)
        for (size_t look = 0; look < pictures[p].size(); ++look)
            graphics[p][look] = pictures[p][look].startMaking (size, scale);

    for (const auto& entry : entries)
    {
        if (entry.layered != nullptr)
        {
            for (const auto look : { Look::idle, Look::touched })
            {
                auto& g = *graphics[(size_t) entry.picture][(size_t) look];
                beneath.drawPart (g, entry.bounds);
                paintEntry (g, entry, look);
            }
        }

        paintEntry (*beneathGraphics, entry, Look::idle);
    }

    findOpenRegion (scale);
    findCasePieces();
}

void SurfacePictures::findOpenRegion (float scale)
{
    // The case alone over nothing: every pixel it does not cover opaquely, in runs.
    juce::Image alone (juce::Image::ARGB, juce::jmax (1, (int) std::ceil ((float) size.x * scale)),
                       juce::jmax (1, (int) std::ceil ((float) size.y * scale)), true);
    {
        juce::Graphics g (alone);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintCase (g);
    }

    const juce::Image::BitmapData pixels (alone, juce::Image::BitmapData::readOnly);
    const auto isOpen = [&] (int x, int y)
    {
        return reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y))->getAlpha() != 0xFF;
    };
    const auto inUnits = [scale] (juce::Rectangle<int> r)
    {
        return r.toFloat().transformedBy (juce::AffineTransform::scale (1.0f / scale)).getSmallestIntegerContainer();
    };

    openBands.clear();
    juce::RectangleList<int> open, previousRuns;
    int runsInBand = 0;

    for (int y = 0; y < pixels.height; ++y)
    {
        juce::RectangleList<int> runs;

        for (int x = 0; x < pixels.width; ++x)
        {
            if (! isOpen (x, y))
                continue;

            const auto start = x;

            while (x < pixels.width && isOpen (x, y))
                ++x;

            runs.add (inUnits ({ start, y, x - start, 1 }));
        }

        // Rows with as many runs make one band; no pixel goes into two bands (at a display
        // scale that is not whole, neighbouring rows of pixels can share a row of the surface).
        const auto thisRow = runs;
        runs.subtract (previousRuns);
        previousRuns = thisRow;

        if (runs.isEmpty())
            continue;

        if (openBands.empty() || runs.getNumRectangles() != runsInBand)
            openBands.emplace_back();

        runsInBand = runs.getNumRectangles();
        openBands.back().add (runs);
        open.add (runs);
    }

    open.consolidate();

    // A band's clip must reach the right edge; the pixel added for that is opaque case, which
    // looks the same drawn afresh.
    for (auto& band : openBands)
    {
        band.consolidate();

        if (const auto bounds = band.getBounds(); bounds.getRight() < size.x)
            band.add ({ size.x - 1, bounds.getY(), 1, 1 });
    }

    // The pictures hold the elements over the case, made over black: they are exact only
    // where the case covers the surface opaquely.
    for ([[maybe_unused]] const auto& entry : entries)
        jassert (! open.intersectsRectangle (entry.bounds));
}

void SurfacePictures::findCasePieces()
{
    juce::RectangleList<int> open;

    for (const auto& band : openBands)
        open.add (band);

    // Strips across the surface, without the open region (drawn afresh, not from the picture).
    casePieces.clear();

    for (int y = 0; y < size.y; y += stripHeight)
    {
        juce::RectangleList<int> strip (juce::Rectangle<int> (0, y, size.x, juce::jmin (stripHeight, size.y - y)));
        strip.subtract (open);
        casePieces.insert (casePieces.end(), strip.begin(), strip.end());
    }
}

//==============================================================================
void SurfacePictures::paintEntry (juce::Graphics& g, const Entry& entry, Look look) const
{
    juce::Graphics::ScopedSaveState state (g);

    if (! g.reduceClipRegion (entry.bounds))
        return;

    g.setOrigin (entry.bounds.getPosition());

    if (entry.layered != nullptr)
        entry.layered->paintBase (g, look);
    else
        entry.component->paint (g);
}
