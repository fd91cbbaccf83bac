// The long slider's picture: knob at the location, a band as high as the pressure and as
// long as the width, cut at the body's ends. Its sound is in WidgetSoundTest.cpp.

#include "helpers/ComponentSnapshot.h"
#include "helpers/ReferenceImage.h"
#include "widgets/LongSlider.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour surface (0xFF2B2B2B);

int grey (juce::Colour c) { return (c.getRed() + c.getGreen() + c.getBlue()) / 3; }

juce::Colour at (const juce::Image& image, int x, int y) { return ComponentSnapshot::pixel (image, x, y); }

/** A long slider at its size on the surface, with no sampler: a location still moves the knob. */
struct Slider
{
    Slider() { slider.setBounds (0, 0, 310, 40); }

    juce::Image touched()
    {
        slider.setState (true);
        return ComponentSnapshot::render (slider);
    }

    LongSlider slider { nullptr };
};
} // namespace

TEST (LongSlider, KnobFrom13To293)
{
    for (const auto& [v, knobX] : { std::pair (0.0f, 13), std::pair (127.0f, 293), std::pair (63.5f, 153) })
    {
        SCOPED_TRACE (v);
        Slider s;
        s.slider.setLoc (v);
        const auto image = s.touched();

        // The knob's dark 4-pixel ring, 10 below its centre (the row of the track is 19).
        EXPECT_LT (grey (at (image, knobX, 29)), grey (at (image, knobX + 30 < 300 ? knobX + 30 : knobX - 30, 29)) - 60);
    }

    // At the left end the mask hides the knob's left part (the glow's edge runs from 2 to 6).
    Slider left;
    left.slider.setLoc (0.0f);
    EXPECT_EQ (at (left.touched(), 1, 19), surface);
}

TEST (LongSlider, BandIs30LongBeforeTheFirstWidthAndReachesTheEndsAfterAFullOne)
{
    Slider s;
    s.slider.setLoc (63.5f);       // knob at 153
    s.slider.setPressure (127.0f); // band 30 high, y 4 to 34
    const auto before = s.touched();

    // 20 + 10 long: x 138 to 168.
    EXPECT_LT (grey (at (before, 165, 12)), 200) << "in the band";
    EXPECT_LT (grey (at (before, 141, 12)), 200) << "in the band";
    EXPECT_GT (grey (at (before, 173, 12)), 235) << "past its end: the body";
    EXPECT_GT (grey (at (before, 133, 12)), 235) << "before its start: the body";

    s.slider.setWidth (127.0f); // 320 long, cut to the body by the end masks
    const auto after = s.touched();
    EXPECT_LT (grey (at (after, 173, 12)), 200);
    EXPECT_LT (grey (at (after, 8, 15)), 120) << "near the left end";
    EXPECT_LT (grey (at (after, 300, 15)), 120) << "near the right end";
    EXPECT_EQ (at (after, 1, 15), surface) << "left mask, outside the glowing edge";
    EXPECT_EQ (at (after, 307, 15), surface) << "right mask, outside the glowing edge";

    // Without pressure the band has no height; knob and track stay.
    s.slider.setPressure (0.0f);
    const auto flat = s.touched();
    EXPECT_GT (grey (at (flat, 173, 12)), 235);
    EXPECT_LT (grey (at (flat, 153, 29)), 150);
    EXPECT_LT (grey (at (flat, 200, 19)), grey (at (flat, 200, 16)) - 20) << "the track line";
}

TEST (LongSlider, IdleShowsThePlainBodyAndCoversNothing)
{
    Slider used, fresh;
    used.slider.setLoc (100.0f);
    used.slider.setPressure (127.0f);
    used.slider.setWidth (50.0f);
    used.slider.setState (true);
    used.slider.setState (false);

    const auto a = ComponentSnapshot::render (used.slider);
    const auto b = ComponentSnapshot::render (fresh.slider);

    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 310; ++x)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << ", " << y;

    EXPECT_EQ (at (a, 1, 1).getAlpha(), 0);
    EXPECT_EQ (at (a, 150, 4).getARGB(), 0xFF777777u) << "the idle outline";
}

TEST (LongSlider, ReferencePictures)
{
    Slider s;
    EXPECT_EQ (ReferenceImage::compare (ComponentSnapshot::renderOver (s.slider, surface), "widget-longSlider-idle", 2), "");

    s.slider.setLoc (40.0f);
    s.slider.setPressure (100.0f);
    s.slider.setState (true);
    EXPECT_EQ (ReferenceImage::compare (ComponentSnapshot::renderOver (s.slider, surface), "widget-longSlider-touched", 2), "");

    s.slider.setWidth (64.0f);
    EXPECT_EQ (ReferenceImage::compare (ComponentSnapshot::renderOver (s.slider, surface), "widget-longSlider-touched-wide", 2), "");
}
