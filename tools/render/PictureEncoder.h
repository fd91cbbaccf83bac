#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/**
    Encodes the surface's pictures as PNG, fast enough for a picture every frame of a
    video: 8-bit RGB, light deflate compression, no row filter (a few times faster than
    the default settings, for files about a third larger). The same pixels always give
    the same bytes; a picture identical to the one before reuses its bytes.
*/
class PictureEncoder
{
public:
    /** The PNG bytes of `image` (of any format; its alpha is dropped); empty on failure. */
    const juce::MemoryBlock& encode (const juce::Image& image);

    /** Encodes without remembering anything; false on failure. */
    static bool encodePng (const juce::Image& image, juce::MemoryBlock& bytes);

private:
    juce::Image previous;
    juce::MemoryBlock previousBytes;
};
