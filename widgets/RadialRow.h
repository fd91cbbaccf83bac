#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/**
    The colours of a radial gradient along a row of pixels, as JUCE's software renderer works
    them out for an untransformed radial gradient (RenderingHelpers::GradientPixelIterators::
    Radial), one pixel after another: the distance from the centre squared, its square root,
    a rounded index into the gradient's colour table. Where the processor has AVX2, four
    pixels at a time with the very same double-precision steps: the colours are JUCE's to the
    bit.
*/
class RadialRow
{
public:
    using Radial = juce::RenderingHelpers::GradientPixelIterators::Radial;

    /** Reads the colours of `radial`, which must outlive this. */
    explicit RadialRow (Radial& radial) noexcept : gradient (radial) {}

    /** Moves to the row `y`. */
    void setY (int y) noexcept { gradient.setY (y); }

    /** The colour of pixel `x` of the row. */
    juce::PixelARGB colourAt (int x) const noexcept { return gradient.getPixel (x); }

    /** The colours of the `n` pixels from `x` on, into `out`. */
    void colours (int x, int n, juce::PixelARGB* out) const noexcept;

private:
    Radial& gradient;
};
