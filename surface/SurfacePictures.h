#pragma once

#include "surface/CachedPicture.h"
#include "surface/LayerPainter.h"
#include "widgets/LayeredComponent.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

//==============================================================================
/**
    The pictures the surface draws from, so that a paint copies rows where it would
    fill gradients again:

    - the case: the case and the logos, which the surface draws under its elements;
    - for each element and each of its looks, its base over what lies beneath it (the
      case and the earlier elements, idle), in the element's bounds. Elements that do not
      overlap share a picture: two pictures a look hold them all (a down button and the
      up button under it, say, go into different ones).

    Every picture is made as the surface draws itself whole: over the whole surface in
    the surface's own coordinates, each element clipped to its bounds. JUCE's renderer
    rounds a shape's edges a little differently at another offset, and lightens a shape
    in the last column of the clip that cuts it; made so, the pictures hold the very
    pixels that drawing the surface afresh gives.

    Each element draws its bounds from the picture of its look, then its live layers
    (drawElement, through its ElementCache). Over a sibling that is touched now, an
    element draws its base itself instead, over what that sibling drew; and a change to
    an element repaints the siblings over it, whole. The case does not cover the whole
    surface opaquely (its rounded corners at the bottom and its right edge let what lies
    behind the surface show through): there the surface draws the case afresh.

    The pictures are made at the first paint after the elements are laid out, and again
    when the display scale changes.

    Painting ahead: in the window, a touched element that lies over no touched sibling can
    be painted on the LayerPainter's thread. At a frame (paintAhead), the elements that changed since
    the last go to the painter, at the place in the window where the window painted them
    last; once it is done, the window's paint copies their pixels from it. An element that
    changes again while the painter paints shows what the painter painted until the next
    frame. Message thread only, but for the painter's own thread.
*/
class SurfacePictures
{
public:
    /** Draws the case and the logos, in the surface's coordinates. */
    using PaintCase = std::function<void (juce::Graphics&)>;

    /** The pictures of `surface` (which must outlive this), whose case `paintCase` draws. */
    SurfacePictures (const juce::Component& surface, PaintCase paintCase);
    ~SurfacePictures();

    /** One thing the surface draws over its case, in paint order, and its bounds in the
        surface: an element with looks (a LayeredComponent), or a component that only
        paints itself, such as the pad grid's floor. */
    struct Item
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };

    /** What the surface draws, in paint order, where it lies now; the pictures are made anew
        at the next paint. The components must outlive this. */
    void layOut (std::vector<Item> items);

    /** The surface's own paint: the case from its picture, and afresh where it lets the
        background show. */
    void drawSurface (juce::Graphics&);

    /** An element's paint, in its own coordinates: its bounds from the picture of its look,
        then its live layers. */
    void drawElement (juce::Graphics&, const LayeredComponent& element);

    /** Takes note of a change to `element` (which repaints it whole), and repaints the later
        siblings that lie over it, whose change shows through them. */
    void elementChanged (const juce::Component& element);

    /** Hands the elements that changed since the last frame, and that the painter can paint,
        to the painter; it calls `whenPainted` on its own thread once they are painted.
        Returns false, having handed over nothing, where there are none. */
    bool paintAhead (std::function<void()> whenPainted);

    /** Whether the painter is painting what paintAhead gave it; waits until it is not. */
    bool isPaintingAhead() const noexcept { return painter.isBusy(); }
    void finishPaintingAhead() { painter.finish(); }

    /** Says that the window has shown the frame that paintAhead started: the elements that
        changed while the painter painted are painted afresh until the next frame's paintAhead. */
    void frameShown();

    /** Whether an earlier sibling lies beneath `component`, where it shows through. Drawn
        from the pictures, an element over no sibling covers its bounds opaquely. */
    bool liesOverSiblings (const juce::Component& component) const;

    /** Lets the pictures go until the next paint, waiting for the painter first. */
    void forget();

private:
    struct Entry
    {
        juce::Component* component;
        const LayeredComponent* layered; // null for a component without looks
        juce::Rectangle<int> bounds;
        int picture = -1;                // which of the pictures of each look holds it
        std::vector<size_t> beneath;     // the earlier entries it overlaps
        bool changed = false;            // since the last paintAhead
        std::optional<juce::Point<int>> place; // where the window painted it last
    };

    const Entry* find (const juce::Component&) const;
    Entry* find (const juce::Component&);

    /** Whether a touched element lies beneath the entry now. */
    bool liesOverTouched (const Entry& entry) const;

    void makeIfNeeded (juce::Graphics&);
    void findOpenRegion (float scale);
    void findCasePieces();

    /** An entry as the surface draws it: clipped to its bounds, at its place. */
    void paintEntry (juce::Graphics&, const Entry&, LayeredComponent::Look) const;

    const juce::Component& surface;
    PaintCase paintCase;
    std::vector<Entry> entries;
    juce::Point<int> size;

    CachedPicture casePicture;
    std::vector<std::array<CachedPicture, LayeredComponent::numLooks>> pictures;

    /** Where the case leaves the surface uncovered or partly covered, in bands of rows;
        each band reaches the surface's right edge, so that the case is drawn there with a
        clip whose bounds reach it, as when the surface is drawn whole. */
    std::vector<juce::RectangleList<int>> openBands;

    /** The rest of the surface in strips. JUCE draws an image within a clip by cutting
        what the clip leaves out (the opaque elements) from the image's whole area, row by
        row: a strip at a time, that work stays in proportion to what is drawn. */
    std::vector<juce::Rectangle<int>> casePieces;

    /** The entries that changed since the last paintAhead, and the format of the window's
        image when an element was last painted into it. */
    std::vector<size_t> changed;
    juce::Image::PixelFormat windowFormat = juce::Image::ARGB;
    LayerPainter painter;

    /** From paintAhead to frameShown: the painted pixels of an element that changes in the
        meantime are kept for that frame. */
    bool frameUnderWay = false;

    JUCE_DECLARE_NON_COPYABLE (SurfacePictures)
};
