// The rotary's picture: marker and pointer at the touched angle, the opaque touch glow,
// the pressure circle under the hub. Its sound is in WidgetSoundTest.cpp.

#include "helpers/ComponentSnapshot.h"
#include "helpers/ReferenceImage.h"
#include "widgets/Rotary.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour surface (0xFF2B2B2B);

juce::Image touchedAt (float location, float pressure)
{
    Rotary rotary (nullptr, 0);
    rotary.setLocation (location);
    rotary.setPressure (pressure);
    rotary.setState (true);
    return ComponentSnapshot::render (rotary);
}

juce::Colour at (const juce::Image& image, int x, int y) { return ComponentSnapshot::pixel (image, x, y); }

/** The marker's white over the glowing rim: light, and not the rim's pure green. */
bool isMarker (juce::Colour c) { return c.getRed() > 150 && c.getBlue() > 150; }

bool isReddish (juce::Colour c) { return c.getRed() > c.getGreen() + 30; }
} // namespace

TEST (Rotary, AngleTurnsClockwiseFromTheTopOnceIn126Steps)
{
    EXPECT_FLOAT_EQ (Rotary::angleFor (0.0f), -1.570796325f);
    EXPECT_FLOAT_EQ (Rotary::angleFor (63.0f), (float) (3.14159265 - 1.570796325));
    EXPECT_FLOAT_EQ (Rotary::angleFor (126.0f), (float) (2.0 * 3.14159265 - 1.570796325));

    // v / 126 in single precision, the rest in double, kept in single.
    const float v = 37.0f;
    EXPECT_EQ (Rotary::angleFor (v), (float) (2.0 * 3.14159265 * (double) (v / 126.0f) - 1.570796325));
}

TEST (Rotary, MarkerAtTheTopForLocation0And126AndAtTheBottomFor63)
{
    const auto top0 = touchedAt (0.0f, 0.0f);
    const auto bottom = touchedAt (63.0f, 0.0f);
    const auto top126 = touchedAt (126.0f, 0.0f);

    // The marker's centre lies 49.64 from (55, 55).
    EXPECT_TRUE (isMarker (at (top0, 55, 5))) << at (top0, 55, 5).toDisplayString (true);
    EXPECT_FALSE (isMarker (at (top0, 55, 104)));
    EXPECT_TRUE (isMarker (at (bottom, 55, 104)));
    EXPECT_FALSE (isMarker (at (bottom, 55, 5)));

    for (int y = 0; y < 110; ++y)
        for (int x = 0; x < 110; ++x)
            ASSERT_EQ (at (top0, x, y), at (top126, x, y)) << "one full turn: " << x << ", " << y;

    // The pointer runs from the centre towards the marker: grey on the body's white.
    EXPECT_LT (at (top0, 55, 30).getRed(), at (top0, 62, 30).getRed() - 15);
    EXPECT_LT (at (bottom, 55, 80).getRed(), at (bottom, 62, 80).getRed() - 15);

    // Before any location the pointer points right.
    Rotary fresh (nullptr, 1);
    fresh.setState (true);
    const auto right = ComponentSnapshot::render (fresh);
    EXPECT_TRUE (isMarker (at (right, 104, 55)));
    EXPECT_LT (at (right, 80, 55).getRed(), at (right, 80, 62).getRed() - 15);
}

TEST (Rotary, IdleCoversItsBoundsAndTouchedGlowsOpaqueGreen)
{
    Rotary idle (nullptr, 0);
    idle.setPressure (127.0f); // kept for the next touch, not shown
    const auto idleImage = ComponentSnapshot::render (idle);
    EXPECT_EQ (at (idleImage, 1, 1), surface);
    EXPECT_NEAR (at (idleImage, 55, 55).getRed(), 255, 1);
    EXPECT_EQ (at (idleImage, 55, 104).getARGB(), 0xFF777777u) << "the idle outline";

    const auto touched = touchedAt (0.0f, 0.0f);
    EXPECT_EQ (at (touched, 1, 1).getAlpha(), 0) << "touched, it covers nothing";

    // Far from (50, 50) the glow is its green, opaque here (0xD0 on the other controls).
    EXPECT_EQ (at (touched, 55, 105).getARGB(), 0xFF00FF00u);
}

TEST (Rotary, PressureCircleUnderTheHub)
{
    const auto none = touchedAt (0.0f, 0.0f);
    const auto full = touchedAt (0.0f, 127.0f); // 90 across, ring 90 / 7 wide

    EXPECT_TRUE (isReddish (at (full, 55 + 44, 55)));
    EXPECT_FALSE (isReddish (at (none, 55 + 44, 55)));
    EXPECT_TRUE (isReddish (at (full, 55 - 44, 55)));

    // The hub lies over the circle: the same in both at its centre, with its darker ring.
    EXPECT_EQ (at (full, 55, 55), at (none, 55, 55));
    EXPECT_GT (at (none, 55, 55).getRed(), 240);
    EXPECT_LT (at (none, 52, 55).getRed(), at (none, 55, 55).getRed() - 5);
}

TEST (Rotary, ReferencePictures)
{
    Rotary rotary (nullptr, 0);
    EXPECT_EQ (ReferenceImage::compare (ComponentSnapshot::renderOver (rotary, surface), "widget-rotary-idle", 2), "");

    rotary.setLocation (20.0f);
    rotary.setPressure (63.5f);
    rotary.setState (true);
    EXPECT_EQ (ReferenceImage::compare (ComponentSnapshot::renderOver (rotary, surface), "widget-rotary-touched", 2), "");
}
