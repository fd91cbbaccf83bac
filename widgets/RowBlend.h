#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/**
    JUCE's PixelARGB::blend along a row of pixels: each source pixel blended over the pixel
    under it, as JUCE's fillers do one pixel at a time. Where the processor has AVX2, eight
    pixels at a time, with the very same integer steps: the results are JUCE's to the bit.
*/
class RowBlend
{
public:
    /** dest[i].blend (src[i]) for each i below n. */
    static void over (juce::PixelARGB* dest, const juce::PixelARGB* src, int n) noexcept;

    /** dest[i].blend (src[i], extraAlpha) for each i below n; extraAlpha is below 256. */
    static void over (juce::PixelARGB* dest, const juce::PixelARGB* src, int n, juce::uint32 extraAlpha) noexcept;
};
