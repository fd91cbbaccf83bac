#include "app/PluginMessage.h"
#include "helpers/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour surfaceBody (0xFF2B2B2B);

int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

/** The prompt painted over the controller's dark body, as the user sees it. */
juce::Image promptOverBody()
{
    PluginMessage prompt;
    return ComponentSnapshot::renderOver (prompt, surfaceBody);
}
} // namespace

TEST (PluginMessage, CoversTheWholeSurface)
{
    PluginMessage prompt;
    EXPECT_EQ (prompt.getBounds(), juce::Rectangle<int> (0, 0, 726, 549));
}

TEST (PluginMessage, TwoVeilsDarkenTheBodyMoreThanItsCorners)
{
    const auto image = promptOverBody();

    // Outside the rounded rectangle only the first veil (alpha 162) lies on the body:
    // 0x2B * (255 - 162) / 255 = 15.7. Inside, the second (alpha 175) darkens that to 4.9.
    const auto corner = ComponentSnapshot::pixel (image, 1, 1);
    const auto inside = ComponentSnapshot::pixel (image, 100, 100);

    EXPECT_NEAR (corner.getRed(), 16, 1);
    EXPECT_NEAR (inside.getRed(), 5, 1);
    EXPECT_EQ (corner.getRed(), corner.getBlue());

    // The veil is translucent: painted alone, the component is not opaque anywhere.
    PluginMessage prompt;
    const auto alone = ComponentSnapshot::render (prompt);
    EXPECT_LT (ComponentSnapshot::pixel (alone, 100, 100).getAlpha(), 255);
    EXPECT_GT (ComponentSnapshot::pixel (alone, 100, 100).getAlpha(), 200);
}

TEST (PluginMessage, TextIsCentredOneLineAndLightestAtTheMiddle)
{
    const auto image = promptOverBody();

    int left = image.getWidth(), right = -1, top = image.getHeight(), bottom = -1;
    int brightestNearMiddle = 0, brightestNearEdge = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const int b = brightness (ComponentSnapshot::pixel (image, x, y));

            if (b < 60)
                continue;

            left = std::min (left, x);
            right = std::max (right, x);
            top = std::min (top, y);
            bottom = std::max (bottom, y);

            if (std::abs (x - 363) < 60)
                brightestNearMiddle = std::max (brightestNearMiddle, b);
            else if (x < 250 || x > 476)
                brightestNearEdge = std::max (brightestNearEdge, b);
        }
    }

    // Everything bright is text, and the text stays inside its box (0, 245, 726, 30).
    ASSERT_GE (right, 0) << "no text drawn";
    EXPECT_GE (top, 245);
    EXPECT_LT (bottom, 275);

    // Centred: the same margin on both sides, and wide like a 32-pixel line of 30 characters.
    EXPECT_NEAR (left, 725 - right, 4);
    EXPECT_GT (right - left, 350);

    // The gradient fill: light grey in the middle, darker towards the sides.
    EXPECT_GT (brightestNearMiddle, 450);
    EXPECT_LT (brightestNearEdge, brightestNearMiddle - 60);
}
