/*
 * Draws a picture once into an opaque image at the display's scale, then copies parts of it
 * wherever they are needed. startMaking replaces the image and notes the size and scale that
 * isMadeFor later compares; drawPart tries the renderer's row copy first and falls back to an
 * ordinary image draw.
 */
#include "surface/CachedPicture.h"

#include "widgets/SurfaceRenderer.h"

#include <cmath>

bool CachedPicture::isMadeFor (juce::Point<int> size, float scale) const noexcept
{
    // After forget() the size and scale are zero, so without the validity test a zero request
    // would match.
    return image.isValid() && size == madeSize && scale == madeScale;
}

std::unique_ptr<juce::Graphics> CachedPicture::startMaking (juce::Point<int> size, float scale)
{
    // Whole device pixels that cover the size at this scale.
    const auto pixels = [scale] (int units) { return juce::jmax (1, (int) std::ceil ((float) units * scale)); };

    // Rounded up, 101 units at scale 1.5 take 152 pixels; the minimum of 1 keeps the image valid
    // for an empty size.
    image = juce::Image (juce::Image::RGB, pixels (size.x), pixels (size.y), true);
    // inFormat makes this copy once per picture, so the drawing must be complete before ARGB is
    // asked for.
    withAlpha = {};
    madeSize = size;
    madeScale = scale;

    auto g = std::make_unique<juce::Graphics> (image);
    g->addTransform (juce::AffineTransform::scale (scale));
    return g;
}

void CachedPicture::drawPart (juce::Graphics& g, juce::Rectangle<int> area, juce::Point<int> origin) const
{
    jassert (image.isValid());

    // The device pixels that hold the part, and where they begin in the picture's units.
    const auto pixels = (area.toFloat() * madeScale).getSmallestIntegerContainer().getIntersection (image.getBounds());

    if (pixels.isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);

    if (madeScale == 1.0f)
        if (auto* renderer = SurfaceRenderer::of (g))
            if (renderer->copyOpaque (inFormat (renderer->getTargetFormat()), pixels, origin + pixels.getPosition()))
                return;

    const auto part = image.getClippedImage (pixels);

    // At other scales the part moves to its pixel position, shrinks to units, then shifts by
    // origin: at scale 2, pixel 20 lands on unit 10.
    if (madeScale == 1.0f)
        g.drawImageAt (part, origin.x + pixels.getX(), origin.y + pixels.getY());
    else
        g.drawImageTransformed (part, juce::AffineTransform::translation (pixels.getPosition().toFloat())
                                          .scaled (1.0f / madeScale)
                                          .translated (origin.toFloat()));
}

const juce::Image* CachedPicture::unscaled (juce::Image::PixelFormat format) const
{
    return image.isValid() && madeScale == 1.0f ? &inFormat (format) : nullptr;
}

const juce::Image& CachedPicture::inFormat (juce::Image::PixelFormat format) const
{
    if (format != juce::Image::ARGB)
        return image;

    if (! withAlpha.isValid())
        withAlpha = image.convertedToFormat (juce::Image::ARGB);

    return withAlpha;
}

void CachedPicture::forget()
{
    image = {};
    withAlpha = {};
    madeSize = {};
    madeScale = 0.0f;
}

float CachedPicture::scaleOf (juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor();
}
