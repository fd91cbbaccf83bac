// The window's content: the surface scaled uniformly into any size, centred in the grey,
// unchanged to the pixel at its own size, and still working in its own coordinates.

#include "app/AboutVornaDemo.h"
#include "app/Instrument.h"
#include "app/MouseMask.h"
#include "app/SurfaceFrame.h"
#include "helpers/ComponentSnapshot.h"
#include "surface/SurfaceLayout.h"
#include "surface/VornaGraph.h"
#include "widgets/Drawing.h"

#include <gtest/gtest.h>

namespace
{
const juce::File builtSet (VORNA_BUILT_SAMPLE_SET);
const juce::Point<int> surfaceSize { SurfaceLayout::width, SurfaceLayout::height };
} // namespace

TEST (SurfaceFrame, PlacesTheSurfaceAtTheLargestScaleThatFitsCentredOnWholePixels)
{
    struct Case
    {
        juce::Point<int> area;
        float scale, x, y;
    };

    const Case cases[] = {
        { { 726, 549 },   1.0f,  0.0f,   0.0f },
        { { 1089, 824 },  1.5f,  0.0f,   0.0f },   // 1.5x, the half row left below
        { { 1920, 549 },  1.0f,  597.0f, 0.0f },   // wide: centred across
        { { 726, 1000 },  1.0f,  0.0f,   225.0f }, // tall: centred down
        { { 1920, 1080 }, 1080.0f / 549.0f, std::floor ((1920.0f - 726.0f * 1080.0f / 549.0f) / 2.0f), 0.0f },
        { { 545, 412 },   412.0f / 549.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString());
        const auto t = SurfaceFrame::placement (surfaceSize, c.area);
        EXPECT_FLOAT_EQ (t.mat00, c.scale);
        EXPECT_FLOAT_EQ (t.mat11, c.scale);
        EXPECT_EQ (t.mat01, 0.0f);
        EXPECT_EQ (t.mat10, 0.0f);
        EXPECT_FLOAT_EQ (t.mat02, c.x);
        EXPECT_FLOAT_EQ (t.mat12, c.y);

        // Always inside the area.
        EXPECT_LE (c.x + 726.0f * c.scale, (float) c.area.x + 0.01f);
        EXPECT_LE (c.y + 549.0f * c.scale, (float) c.area.y + 0.01f);
    }

    EXPECT_TRUE (SurfaceFrame::placement (surfaceSize, surfaceSize).isIdentity());
}

TEST (SurfaceFrame, AtItsOwnSizeEveryPixelIsTheSurfacesAndScaledItIsRedrawnSharp)
{
    Instrument instrument (builtSet);
    auto& surface = instrument.getSurface();
    SurfaceFrame frame (surface);

    ASSERT_EQ (frame.getLocalBounds(), juce::Rectangle<int> (0, 0, 726, 549));
    EXPECT_EQ (ComponentSnapshot::differentPixels (ComponentSnapshot::render (frame), instrument.snapshot()), 0);

    // Twice the size: every pixel of the surface drawn at twice the scale, not an image
    // of it stretched: the 1x picture, doubled, differs along every edge.
    frame.setSize (726 * 2, 549 * 2 + 40);
    EXPECT_FLOAT_EQ (frame.getScale(), 2.0f);
    const auto twice = ComponentSnapshot::render (frame);

    juce::Image direct (juce::Image::ARGB, 726 * 2, 549 * 2, true);
    {
        juce::Graphics g (direct);
        g.fillAll (Drawing::caseGrey);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        surface.setTransform ({});
        surface.paintEntireComponent (g, true);
        frame.resized();
    }

    // The 20-pixel margins above and below are the window's grey.
    EXPECT_EQ (ComponentSnapshot::pixel (twice, 700, 5), Drawing::caseGrey);
    EXPECT_EQ (ComponentSnapshot::pixel (twice, 700, 549 * 2 + 35), Drawing::caseGrey);
    EXPECT_EQ (ComponentSnapshot::differentPixels (twice.getClippedImage ({ 0, 20, 726 * 2, 549 * 2 }), direct, 2), 0);

    juce::Image stretched = instrument.snapshot().rescaled (726 * 2, 549 * 2, juce::Graphics::lowResamplingQuality);
    EXPECT_GT (ComponentSnapshot::differentPixels (direct, stretched, 8), 1000);
}

TEST (SurfaceFrame, TheCreditsPanelAndMaskWorkInSurfaceCoordinatesAtAnySize)
{
    Instrument instrument (builtSet);
    auto& surface = instrument.getSurface();
    SurfaceFrame frame (surface);
    frame.setSize (1089, 824);

    // A click at frame (450, 450) is at surface (300, 300): the panel's corner goes to
    // (300 - 128, 300 - 84) of the surface, as at 1x.
    auto& mask = instrument.getMouseMask();
    const auto inMask = mask.getLocalPoint (&frame, juce::Point<float> (450.0f, 450.0f));
    EXPECT_EQ (inMask, juce::Point<float> (300.0f, 300.0f));

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto time = juce::Time::getCurrentTime();
    mask.mouseDown (juce::MouseEvent (source, inMask, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &mask, &mask, time, inMask, time, 1, false));

    auto& credits = instrument.getCredits();
    EXPECT_TRUE (credits.isVisible());
    EXPECT_EQ (credits.getPosition(), juce::Point<int> (172, 216));
    EXPECT_EQ (frame.getLocalArea (&credits, credits.getLocalBounds()).getPosition(), juce::Point<int> (258, 324));
}
