/*
 * Checks a single Pad through its setters, its getters and the pixels it draws. X and Y from 0 to
 * 127 are kept as a crosshair position from 15 to 85 pixels, so several tests turn on that
 * conversion and its rounding. The drawing tests compare whole pictures of two pads, or sample
 * chosen pixels, and touch the pad first where position and pressure should show.
 */
#include "helpers/ComponentSnapshot.h"
#include "surface/Pad.h"

#include <gtest/gtest.h>

namespace
{
// Leaves the pad touched, since an idle one draws neither crosshair nor pressure.
juce::Image touched (Pad& pad)
{
    pad.setState (true);
    return ComponentSnapshot::render (pad);
}

// Each of these three asks for a lead over another channel, so white passes none of them: for
// yellow, 255 + 100 is not below 255.
bool isYellow (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() + 100 < c.getRed(); }
bool isGreen (juce::Colour c) { return c.getGreen() > c.getRed() + 100 && c.getGreen() > c.getBlue() + 100; }
bool isRed (juce::Colour c) { return c.getRed() > c.getGreen() + 60 && c.getRed() > c.getBlue() + 60; }
} // namespace

TEST (Pad, StartsNamedAndSizedWithTheCrosshairAt63Pixels)
{
    Pad pad;
    EXPECT_EQ (pad.getName(), "pad");
    EXPECT_EQ (pad.getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
    EXPECT_FALSE (pad.getRepeat());
    EXPECT_EQ (pad.getPressure(), 0.0f);
    // Pixel 63 is 48 of the 70 pixels above 15, and 48 / 70 * 127 = 87.09.
    EXPECT_NEAR (pad.getX(), 87.09f, 0.01f);
    EXPECT_NEAR (pad.getY(), 87.09f, 0.01f);
}

TEST (Pad, ValuesTheEngineComparesComeBackExactly)
{
    // The engine splits pressure at 48, 96 and 120, and X and Y at 63.
    for (const float v : { 48.0f, 63.0f, 96.0f, 120.0f })
    {
        // A new pad for each value, so that no remembered value can make a setter skip.
        Pad pad;
        pad.setX (v);
        pad.setY (v);
        pad.setPressure (v);
        EXPECT_EQ (pad.getPressure(), v);

        if (v == 63.0f)
        {
            // For X and Y only 63 is a split point, so only it must survive the conversion to
            // pixels and back without rounding.
            EXPECT_EQ (pad.getX(), v);
            EXPECT_EQ (pad.getY(), v);
        }
        else
        {
            EXPECT_NEAR (pad.getX(), v, 1.0e-5f);
            EXPECT_NEAR (pad.getY(), v, 1.0e-5f);
        }
    }
}

TEST (Pad, IgnoresAValueEqualToTheLastItAccepted)
{
    Pad pad;
    pad.setX (0.0f); // equals the remembered start value
    EXPECT_EQ (pad.getXPos(), 63.0f);

    pad.setX (127.0f);
    EXPECT_EQ (pad.getXPos(), 85.0f);
    // Accepted this time, because the last value is now 127.
    pad.setX (0.0f);
    EXPECT_EQ (pad.getXPos(), 15.0f);

    pad.setPressure (127.0f);
    EXPECT_EQ (pad.getPressureDiameter(), 85.0f);

    // Each pad compares with its own last value.
    Pad other;
    other.setY (40.0f);
    // If the last value were shared between pads, this 40 would be ignored after the other pad's
    // and Y would stay at 63 pixels. Accepted, it moves to 15 + 40 * 70 / 127, about 37.
    pad.setY (40.0f);
    EXPECT_EQ (pad.getYPos(), other.getYPos());
    EXPECT_NE (pad.getYPos(), 63.0f);

    pad.setRepeat (true);
    EXPECT_TRUE (pad.getRepeat());
}

TEST (Pad, IdlePadShowsNeitherPressureNorPosition)
{
    Pad plain, used;
    used.setX (127.0f);
    used.setY (63.5f);
    used.setPressure (127.0f);
    used.setState (true);
    used.setState (false);

    const auto image = ComponentSnapshot::render (used);
    const auto reference = ComponentSnapshot::render (plain);

    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ (image.getPixelAt (x, y), reference.getPixelAt (x, y)) << x << ", " << y;

    EXPECT_EQ (ComponentSnapshot::pixel (image, 1, 1).getARGB(), 0xFF2B2B2Bu);
    EXPECT_GT (ComponentSnapshot::pixel (image, 50, 50).getBrightness(), 0.95f);
    EXPECT_FALSE (isGreen (ComponentSnapshot::pixel (image, 25, 4)));
}

TEST (Pad, TouchedPadDrawsGlowCrosshairPressureAndEdge)
{
    Pad pad;
    pad.setX (127.0f);  // crosshair at x 85
    pad.setY (63.5f);   // at y 50
    pad.setPressure (127.0f);
    const auto image = touched (pad);

    if (auto* dir = std::getenv ("VORNA_PAD_PNG_DIR"))
        ComponentSnapshot::savePng (image, juce::File (dir).getChildFile ("pad-touched.png"));

    auto at = [&] (int x, int y) { return ComponentSnapshot::pixel (image, x, y); };

    EXPECT_EQ (at (1, 1).getARGB(), 0xFF2B2B2Bu);
    EXPECT_TRUE (isGreen (at (25, 4))) << "green glow on the top edge: " << at (25, 4).toDisplayString (true);
    EXPECT_TRUE (isYellow (at (80, 45))) << "glow around the finger: " << at (80, 45).toDisplayString (true);
    // A circle 85 across, centred in the pad, has its top at 50 - 42.5 = 7.5, so this pixel lies
    // on its ring.
    EXPECT_TRUE (isRed (at (50, 8))) << "ring of the pressure circle: " << at (50, 8).toDisplayString (true);

    // The crosshair: a thin darker line through the finger, not beside it.
    EXPECT_LT (at (85, 90).getBrightness(), at (83, 90).getBrightness() - 0.1f);
    // Row 50 is on the horizontal line and row 53 just beside it, in the same column, so the glow
    // differs little between them.
    EXPECT_LT (at (20, 50).getBrightness(), at (20, 53).getBrightness() - 0.1f);
}

TEST (Pad, PressureBackToZeroLeavesNoCircle)
{
    Pad pressed, never;
    pressed.setPressure (127.0f);
    pressed.setPressure (0.0f);

    // Both pads are touched, because an idle pad would hide a leftover circle.
    const auto a = touched (pressed);
    const auto b = touched (never);

    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << ", " << y;
}
