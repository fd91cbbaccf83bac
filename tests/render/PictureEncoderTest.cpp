// The renderer's PNG pictures hold the image's colours as getPixelColour gives them, alpha
// dropped, whatever the image's format.

#include "tools/render/PictureEncoder.h"

#include <gtest/gtest.h>

TEST (PictureEncoder, RowsHoldEveryPixelsColourWithoutItsAlpha)
{
    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
    {
        // An odd width: 37 RGB pixels are 111 bytes, no multiple of four, so confusing row length
        // with line stride could show.
        juce::Image image (format, 37, 11, true);
        juce::Random random (format);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));

        juce::MemoryBlock png;
        ASSERT_TRUE (PictureEncoder::encodePng (image, png));

        const auto decoded = juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());
        ASSERT_EQ (decoded.getBounds(), image.getBounds());
        int different = 0;

        // The colours are compared with what the image returns, not with the random ones written:
        // ARGB pixels are stored premultiplied, so a translucent colour may come back rounded.
        // Setting both alphas to 1 leaves only the colour to compare.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (decoded.getPixelAt (x, y).withAlpha (1.0f) != image.getPixelAt (x, y).withAlpha (1.0f))
                    ++different;

        EXPECT_EQ (different, 0) << (format == juce::Image::RGB ? "RGB" : "ARGB");
    }
}
