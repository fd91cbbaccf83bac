// A row blended at once gives JUCE's blend of each pixel, to the bit: any pixel values, rows
// of every length around the eight pixels taken together, every extra alpha.

#include "widgets/RowBlend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
std::vector<juce::PixelARGB> randomPixels (std::mt19937& random, int n)
{
    std::vector<juce::PixelARGB> pixels;

    for (int i = 0; i < n; ++i)
    {
        // Opaque and clear sources as often as the rest: the ends of the range.
        auto argb = (juce::uint32) random();

        if (i % 5 == 0)
            argb |= 0xFF000000;
        else if (i % 5 == 1)
            argb &= 0x00FFFFFF;

        pixels.emplace_back ((juce::uint8) (argb >> 24), (juce::uint8) (argb >> 16), (juce::uint8) (argb >> 8), (juce::uint8) argb);
    }

    return pixels;
}

void expectSame (const std::vector<juce::PixelARGB>& blended, const std::vector<juce::PixelARGB>& expected, int n, int extra)
{
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ (blended[i].getNativeARGB(), expected[i].getNativeARGB())
            << "pixel " << i << " of " << n << ", extra alpha " << extra;
}
} // namespace

TEST (RowBlend, GivesJuceBlendOfEachPixel)
{
    std::mt19937 random (7);

    for (int n = 0; n <= 41; ++n)
    {
        const auto src = randomPixels (random, n);
        const auto dest = randomPixels (random, n + 1); // one more, which must stay as it is

        for (int extra = -1; extra < 256; ++extra) // -1: no extra alpha
        {
            auto expected = dest, blended = dest;

            for (int i = 0; i < n; ++i)
                extra < 0 ? expected[(size_t) i].blend (src[(size_t) i])
                          : expected[(size_t) i].blend (src[(size_t) i], (juce::uint32) extra);

            if (extra < 0)
                RowBlend::over (blended.data(), src.data(), n);
            else
                RowBlend::over (blended.data(), src.data(), n, (juce::uint32) extra);

            expectSame (blended, expected, n, extra);
        }
    }
}
