#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

//==============================================================================
/**
    JUCE's software renderer with short cuts for what the surface draws again and again,
    each giving the very pixels JUCE's renderer gives when it paints the window whole:

    - a shape filled at a place it was filled before is not scanned again: the renderer
      keeps the scanned shape (JUCE's EdgeTable) for each path, stroke and transform, and
      fills it again in place. Scanning a path (flattening its curves, sorting its edges)
      costs more than filling it. JUCE scans a shape within the clip's bounds, which cut it;
      the renderer keeps a shape scanned within each cut it meets, and leaves a clip that
      cuts a kept shape further to JUCE;
    - the window paints what changed into an image that starts at the changed area's
      corner; shapes drawn at whole pixels are kept where they lie in the window, so that
      one kept at one paint is filled at the next wherever that image starts;
    - a kept shape filled with a radial gradient reads each pixel's colour from the
      gradient's colours kept for that place, where JUCE works each out again (a square
      root and a table look-up a pixel);
    - a small kept shape filled again with the same colours in an image with alpha (an
      outline, a small pressure circle) blends the very pixels it blended the first time,
      row by row, where JUCE steps through its edges pixel by pixel;
    - an opaque picture drawn untransformed over a clip of rectangles is copied row by
      row, also into an image with alpha, where JUCE blends it pixel by pixel.

    The window's look and feel (SurfaceLookAndFeel) paints through it, and so do the
    surface's snapshots. Drawing finds it in a Graphics (of) and falls back to JUCE's
    own calls where a Graphics draws through another context.

    Each thread that paints keeps its own shapes and gradients, up to `capacity` shapes
    (and so many brief ones, and gradients); when there is no room, the ones not drawn for
    longest go first (BoundedMemo).
*/
class SurfaceRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    /** Draws into the whole of `image`. */
    explicit SurfaceRenderer (const juce::Image& image);

    /** Draws into `image`, which holds the part of a window from `-origin` on, within
        `initialClip`: as the window paints what changed. */
    SurfaceRenderer (const juce::Image& image, juce::Point<int> origin, const juce::RectangleList<int>& initialClip);

    /** The renderer `g` draws through, or null when it draws through another context. */
    static SurfaceRenderer* of (juce::Graphics& g);

    /** How long a shape is kept: as long as there is room (a shape that comes back where it
        was), or briefly, among the last few (a shape that moves on, such as a finger's glow,
        kept only for as long as the finger rests, so as not to crowd out the lasting ones). */
    enum class Memory
    {
        lasting,
        brief
    };

    /** Fills `path` with the current fill, as Graphics::fillPath does; stroked as `stroke`
        first where one is given, as Graphics::strokePath does. The shape is kept as `memory`
        says, and a gradient's colours at its pixels as `colours` says: a shape may come back
        where it was under a gradient that moves (a slider's band, whose size follows the
        pressure and whose shading follows the finger along it). */
    void fillKept (const juce::Path& path, const juce::PathStrokeType* stroke = nullptr,
                   Memory memory = Memory::lasting, Memory colours = Memory::lasting);

    /** Where the current origin lies in the window (or in the image, for a renderer that draws
        into the whole of one), when the current transform moves by whole pixels only. */
    std::optional<juce::Point<int>> positionInWindow() const;

    /** The format of the image the renderer draws into now. */
    juce::Image::PixelFormat getTargetFormat() const;

    /** Copies the pixels `area` of the opaque `picture` (every pixel of full alpha) to `at`
        in the current coordinates, where it can: with no transform but a whole-pixel offset,
        a clip of rectangles and full opacity, from a picture without alpha or one in the
        format drawn into. Returns false, having drawn nothing, where it cannot. */
    bool copyOpaque (const juce::Image& picture, juce::Rectangle<int> area, juce::Point<int> at);

    /** How many scanned shapes a thread keeps at most, lasting and briefly: room for every
        pad's pressure circle and every slider's band at every pressure, and the outlines
        that never move. */
    static constexpr size_t capacity = 12288;
    static constexpr size_t briefCapacity = 256;

private:
    const juce::Point<int> origin;
};
