#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

//==============================================================================
/**
    A picture that rarely changes, drawn once into an opaque image and drawn from the
    image again for as long as the size and the display scale it was made for hold.

    JUCE's software renderer draws an opaque image untransformed at a whole pixel by
    copying rows, where the picture itself would fill its gradients again; the window's
    renderer copies rows into an image with alpha too, from a copy of the picture with
    full alpha, made the first time it is needed. A new size or
    display scale makes the picture anew, sharp at that scale.

    The image starts black: whatever the picture leaves uncovered stays black.
    Message thread only.
*/
class CachedPicture
{
public:
    /** True when the picture was made for `size` (in units) at `scale` (device pixels per unit). */
    bool isMadeFor (juce::Point<int> size, float scale) const noexcept;

    /** Makes a fresh black image for `size` at `scale` and returns a context that draws
        into it in the picture's own units. */
    std::unique_ptr<juce::Graphics> startMaking (juce::Point<int> size, float scale);

    /** Draws the part `area` of the picture (in its units), with the picture's top-left
        corner at `origin` of `g`. Drawing no more than the part needed keeps the work in
        proportion to it, whatever g's clip. */
    void drawPart (juce::Graphics& g, juce::Rectangle<int> area, juce::Point<int> origin = {}) const;

    /** The picture's pixels in `format` (with full alpha for an image with alpha), where it
        was made at a scale of 1: a device pixel a unit. Null otherwise. */
    const juce::Image* unscaled (juce::Image::PixelFormat format) const;

    /** Lets the picture go. */
    void forget();

    /** The display scale of `g`: device pixels per unit. */
    static float scaleOf (juce::Graphics& g);

private:
    /** The picture in `format`: with full alpha for an image with alpha, else as made. */
    const juce::Image& inFormat (juce::Image::PixelFormat format) const;

    juce::Image image;
    mutable juce::Image withAlpha;
    juce::Point<int> madeSize;
    float madeScale = 0.0f;
};
