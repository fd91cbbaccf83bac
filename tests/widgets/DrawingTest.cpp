// The drawing vocabulary the surface's elements share, probed at pixels where a wrong
// colour, width, gradient centre or shape would show.

#include "helpers/ComponentSnapshot.h"
#include "widgets/Drawing.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using juce::Colour;
using D = Drawing;

/** Draws into a transparent 100 x 100 picture. */
juce::Image draw (const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    painter (g);
    return image;
}

Colour at (const juce::Image& image, int x, int y) { return ComponentSnapshot::pixel (image, x, y); }

/** Channels within `tolerance` of each other. */
::testing::AssertionResult near (Colour actual, juce::uint32 expected, int tolerance = 3)
{
    const Colour e (expected);
    const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (close (actual.getAlpha(), e.getAlpha()) && close (actual.getRed(), e.getRed())
        && close (actual.getGreen(), e.getGreen()) && close (actual.getBlue(), e.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "0x" << actual.toDisplayString (true) << " is not near 0x" << e.toDisplayString (true);
}

const auto square = D::roundedRectangle ({ 10.0f, 10.0f, 80.0f, 80.0f }, 10.0f);
} // namespace

TEST (Drawing, BodyRunsFromWhiteToItsRim)
{
    const auto image = draw ([] (juce::Graphics& g) { g.setGradientFill (D::body (20.0f, 20.0f, 60.0f, 20.0f)); g.fillAll(); });

    EXPECT_TRUE (near (at (image, 20, 20), 0xFFFFFFFF, 1));
    EXPECT_TRUE (near (at (image, 40, 20), 0xFFF2F2F2, 2)) << "halfway to the rim";
    EXPECT_TRUE (near (at (image, 95, 95), 0xFFE4E4E4, 0)) << "the rim colour beyond the rim";
}

TEST (Drawing, OutlinesHaveTheirColoursAndWidths)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::Graphics&)> painter;
        juce::uint32 onTheLine;
        int halfWidth;
    };

    const Case cases[] = {
        { "idle", [] (juce::Graphics& g) { D::strokeIdleOutline (g, square); }, 0xFF777777, 1 },
        { "inner", [] (juce::Graphics& g) { D::strokeInnerOutline (g, square); }, 0xFF101010, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = draw (c.painter);

        // The left edge runs along x = 10, from y = 20 to 80.
        EXPECT_TRUE (near (at (image, 10, 50), c.onTheLine, c.halfWidth == 0 ? 140 : 0)) << "on the line";
        EXPECT_EQ (at (image, 10 - c.halfWidth - 2, 50).getAlpha(), 0) << "outside the stroke";
        EXPECT_EQ (at (image, 10 + c.halfWidth + 2, 50).getAlpha(), 0) << "inside the stroke";
        EXPECT_EQ (at (image, 50, 50).getAlpha(), 0) << "an outline fills nothing";
    }

    // The one-pixel line lies across two pixel columns at half strength each.
    const auto inner = draw ([] (juce::Graphics& g) { D::strokeInnerOutline (g, D::roundedRectangle ({ 10.5f, 10.5f, 80.0f, 80.0f }, 10.0f)); });
    EXPECT_TRUE (near (at (inner, 10, 50), 0xFF101010, 0)) << "a pixel-centred line is solid";
}

TEST (Drawing, TouchOutlineGlowsGreenAwayFromTheCentre)
{
    const auto translucent = draw ([] (juce::Graphics& g) { D::strokeTouchOutline (g, square); });
    const auto opaque = draw ([] (juce::Graphics& g) { D::strokeTouchOutline (g, square, 4.0f, D::opaqueTouchGreen); });
    const auto thin = draw ([] (juce::Graphics& g) { D::strokeTouchOutline (g, square, 3.0f); });

    // At (89, 89), beyond (75, 75), the outline is all green.
    EXPECT_TRUE (near (at (translucent, 89, 80), 0xD000FF00));
    EXPECT_TRUE (near (at (opaque, 89, 80), 0xFF00FF00));

    // Near (50, 50) it is nearly white.
    const auto close = draw ([] (juce::Graphics& g) { D::strokeTouchOutline (g, D::circle ({ 50.0f, 50.0f }, 20.0f)); });
    EXPECT_GT (at (close, 60, 50).getRed(), 0xA0) << "a third of the way to green";
    EXPECT_GT (at (close, 60, 50).getGreen(), 0xF0);

    // 4 pixels wide reach x = 12 fully; 3 pixels wide only half way.
    EXPECT_EQ (at (translucent, 11, 50).getAlpha(), at (translucent, 10, 50).getAlpha());
    EXPECT_LT (at (thin, 11, 50).getAlpha(), at (translucent, 11, 50).getAlpha());
}

TEST (Drawing, PolygonIsClosedInPointOrder)
{
    const auto triangle = D::polygon ({ { 30.0f, 5.0f }, { 54.0f, 30.0f }, { 5.0f, 30.0f } });
    const auto image = draw ([&] (juce::Graphics& g) { g.setColour (juce::Colours::white); g.fillPath (triangle); D::strokeIdleOutline (g, triangle); });

    EXPECT_TRUE (near (at (image, 30, 20), 0xFFFFFFFF, 0)) << "inside";
    EXPECT_EQ (at (image, 10, 10).getAlpha(), 0) << "outside, left of the apex";
    EXPECT_TRUE (near (at (image, 30, 30), 0xFF777777, 0)) << "the closing edge from (5, 30) back is stroked";
    EXPECT_EQ (triangle.getBounds(), juce::Rectangle<float> (5.0f, 5.0f, 49.0f, 25.0f));
}

TEST (Drawing, PressureCircleGrowsWithItsDiameterAndShowsNothingAtZero)
{
    const auto none = draw ([] (juce::Graphics& g) { D::pressureCircle (g, 50.0f, 50.0f, 0.0f); });
    const auto ring = draw ([] (juce::Graphics& g) { D::pressureCircle (g, 50.0f, 50.0f, 70.0f); });
    const auto shifted = draw ([] (juce::Graphics& g) { D::pressureCircle (g, 50.0f, 50.0f, 70.0f, { 55.0f, 55.0f }); });

    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ (at (none, x, y).getAlpha(), 0) << x << ", " << y;

    EXPECT_TRUE (near (at (ring, 50, 50), 0x309D9D9D, 16)) << "grey at the centre of its gradient (colour is coarse at alpha 0x30)";
    EXPECT_GT (at (ring, 85, 50).getRed(), at (ring, 85, 50).getGreen()) << "the ring, 10 wide at 70 across, turns red towards (150, 50)";
    EXPECT_EQ (at (ring, 97, 50).getAlpha(), 0) << "nothing beyond the ring's outer edge";

    // A ring gradient of its own changes the ring and leaves the fill as it was.
    EXPECT_EQ (at (shifted, 50, 50), at (ring, 50, 50));
    EXPECT_NE (at (shifted, 50, 15), at (ring, 50, 15));
}

TEST (Drawing, SliderPiecesTrackBandKnobAndMasks)
{
    const auto image = draw ([] (juce::Graphics& g)
    {
        g.fillAll (juce::Colours::white);
        D::trackLine (g, { 7.0f, 18.5f, 80.0f, 1.0f });
        D::pressureBand (g, { 0.0f, 40.0f, 100.0f, 20.0f }, 10.0f, { 30.0f, 34.0f }, { 30.0f, 121.0f });
        D::knob (g, { 60.0f, 80.0f }, { 52.0f, 80.0f });
        D::endMasks (g, { { 0.0f, 0.0f, 5.0f, 100.0f }, { 95.0f, 0.0f, 5.0f, 100.0f } });
    });

    // Track line: the outline of a rectangle 1 high from y = 18.5 draws its top and bottom
    // edges over each other, half on row 18 and half on row 19, in translucent black.
    EXPECT_TRUE (near (at (image, 40, 18), 0xFFCDCDCD, 4));
    EXPECT_EQ (at (image, 40, 19), at (image, 40, 18));
    EXPECT_TRUE (near (at (image, 40, 21), 0xFFFFFFFF, 0)) << "nothing below the line";

    // Band: blue (0xA00000FF) near its gradient centre, over white, with a dark edge.
    EXPECT_TRUE (near (at (image, 30, 41), 0xFF5F5FFF, 16)) << "near the band's gradient centre";
    EXPECT_LT (at (image, 30, 55).getBlue(), at (image, 30, 45).getBlue()) << "darker away from it";
    EXPECT_LT (at (image, 50, 40).getBrightness(), 0.6f) << "the band's outline";

    // Knob: a dark dot on its centre, a faint red glow around it, a dark ring at radius 10.
    EXPECT_LT (at (image, 60, 80).getBrightness(), at (image, 60, 75).getBrightness());
    EXPECT_GT (at (image, 55, 80).getRed(), at (image, 55, 80).getGreen()) << "red glow";
    EXPECT_LT (at (image, 70, 80).getBrightness(), 0.6f) << "the knob's 4-pixel ring";

    // Masks cover everything beneath them in the surface's colour.
    EXPECT_TRUE (near (at (image, 2, 19), 0xFF2B2B2B, 0));
    EXPECT_TRUE (near (at (image, 97, 45), 0xFF2B2B2B, 0));
}

TEST (Drawing, PolygonFromDataRunsThroughItsPointsInOrderAndCloses)
{
    const std::vector<juce::Point<float>> points { { 24.0f, 8.0f }, { 40.0f, 16.0f }, { 24.0f, 24.0f }, { 8.0f, 16.0f } };
    const auto path = D::polygon (points);

    // The path's elements as text: a move to the first point, a line to each next one, a close.
    juce::StringArray elements;

    for (juce::Path::Iterator it (path); it.next();)
    {
        using E = juce::Path::Iterator::PathElementType;
        const auto at = juce::String (it.x1) + " " + juce::String (it.y1);

        if (it.elementType == E::startNewSubPath)  elements.add ("move " + at);
        else if (it.elementType == E::lineTo)      elements.add ("line " + at);
        else if (it.elementType == E::closePath)   elements.add ("close");
        else                                       elements.add ("curve");
    }

    EXPECT_EQ (elements.joinIntoString (", ").toStdString(), "move 24 8, line 40 16, line 24 24, line 8 16, close");
    EXPECT_TRUE (path.contains (24.0f, 16.0f));
    EXPECT_FALSE (path.contains (10.0f, 10.0f)) << "outside, by the first edge";
}

TEST (Drawing, RotaryPointerHubAndMarker)
{
    // Pointer: 2 pixels wide on the line, in (200, 200, 200, 200), ending where it ends.
    const auto pointer = draw ([] (juce::Graphics& g) { D::pointer (g, { 50.0f, 50.0f }, { 50.0f, 10.0f }); });
    EXPECT_TRUE (near (at (pointer, 49, 30), 0xC8C8C8C8));
    EXPECT_TRUE (near (at (pointer, 50, 30), 0xC8C8C8C8));
    EXPECT_EQ (at (pointer, 52, 30).getAlpha(), 0) << "no wider than 2 pixels";
    EXPECT_EQ (at (pointer, 50, 8).getAlpha(), 0) << "nothing past its end";

    // Hub: its disc's gradient runs from (50, 50), wherever the hub lies: white there,
    // 40 % of the way to 0xFF9D9D9D at 40 pixels. Its ring is darker than the disc inside it.
    const auto hubs = draw ([] (juce::Graphics& g)
    {
        D::hub (g, { 50.5f, 50.5f }, { 55.0f, 55.0f });
        D::hub (g, { 90.5f, 50.5f }, { 55.0f, 55.0f });
    });
    EXPECT_TRUE (near (at (hubs, 50, 50), 0xFFFFFFFF, 2));
    EXPECT_TRUE (near (at (hubs, 90, 50), 0xFFD8D8D8, 4)) << "the disc's gradient is not the hub's own";
    EXPECT_LT (at (hubs, 47, 50).getBrightness() + 0.03f, at (hubs, 49, 50).getBrightness()) << "ring, 3 from the centre";
    EXPECT_LT (at (hubs, 47, 50).getRed(), 0xF8);
    EXPECT_EQ (at (hubs, 44, 50).getAlpha(), 0) << "nothing beyond the 10-pixel disc";

    // Marker: white at alpha 200 inside, a dark rim at radius 5, nothing beyond.
    const auto marker = draw ([] (juce::Graphics& g) { D::marker (g, { 30.5f, 70.5f }); });
    EXPECT_TRUE (near (at (marker, 30, 70), 0xC8FFFFFF));
    EXPECT_LT (at (marker, 25, 70).getRed(), 0xC0) << "the outline";
    EXPECT_GT (at (marker, 25, 70).getAlpha(), 0x80);
    EXPECT_EQ (at (marker, 23, 70).getAlpha(), 0);
}

TEST (Drawing, StrokesGiveThePixelsOfStrokePathFromTheirFirstDrawOn)
{
    // The outline is made once per path, stroke and scale; drawn from it again, or at another
    // scale, a stroke is what Graphics::strokePath draws.
    const std::pair<juce::Path, juce::PathStrokeType> strokes[] = {
        { square, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded) },
        { D::circle ({ 50.0f, 50.0f }, 37.3f), juce::PathStrokeType (37.3f / 7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded) },
        { D::polygon ({ { 30, 5 }, { 54, 30 }, { 5, 30 } }), juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded) },
        { square, juce::PathStrokeType (2.0f) },
    };

    for (const auto scale : { 1.0f, 1.5f })
    {
        for (const auto& [path, type] : strokes)
        {
            const auto inScale = [scale, path = path, type = type] (auto&& strokeIt)
            {
                return draw ([&] (juce::Graphics& g)
                {
                    g.addTransform (juce::AffineTransform::scale (scale));
                    g.setColour (Colour (0xC0406080));
                    strokeIt (g, path, type);
                });
            };

            const auto expected = inScale ([] (juce::Graphics& g, const juce::Path& p, const juce::PathStrokeType& t) { g.strokePath (p, t); });

            for (int time = 0; time < 2; ++time)
                EXPECT_EQ (ComponentSnapshot::differentPixels (inScale ([] (juce::Graphics& g, const juce::Path& p, const juce::PathStrokeType& t) { D::stroke (g, p, t); }),
                                                               expected), 0)
                    << "width " << type.getStrokeThickness() << " at scale " << scale << ", drawn " << time + 1 << " times";
        }
    }
}
