/*
 * Checks the surface component and its layout table against fixed numbers. The painting tests
 * render the graph into an off-screen image and probe single pixels or count pixels in a box. The
 * layout tests first check that the table has no duplicates and stays within the surface, then
 * that the graph's child components follow it in order and bounds. Each test builds its own graph
 * with a null first argument and its own ManualTime, so no graph state passes between tests.
 */
#include "clock/ManualTime.h"
#include "helpers/ComponentSnapshot.h"
#include "surface/Pad.h"
#include "surface/SurfaceLayout.h"
#include "surface/VornaGraph.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
/** The case as the surface paints it behind its elements. */
juce::Image surfaceImage()
{
    ManualTime time;
    VornaGraph graph (nullptr, time);
    graph.setSize (SurfaceLayout::width, SurfaceLayout::height);

    // The last argument clears the image to transparent, so a pixel that paint() leaves alone
    // reads 0x00000000. The bottom corner cases below rely on that.
    juce::Image image (juce::Image::ARGB, graph.getWidth(), graph.getHeight(), true);
    juce::Graphics g (image);
    // Calling paint() directly draws only the graph's own picture. JUCE paints child components in
    // a separate pass, so no element can cover the probed pixels.
    graph.paint (g);
    return image;
}
} // namespace

// No setSize() here: the constructor alone must give the size. The literals also pin the numbers
// themselves, which a comparison with the SurfaceLayout constants would not.
TEST (VornaGraph, StartsAt726By600AndIsNamed)
{
    ManualTime time;
    VornaGraph graph (nullptr, time);
    EXPECT_EQ (graph.getWidth(), 726);
    EXPECT_EQ (graph.getHeight(), 600);
    EXPECT_EQ (graph.getName(), "vornaGraph");
}

TEST (VornaGraph, PaintsTheCase)
{
    const auto image = surfaceImage();

    struct Case
    {
        int x, y;
        juce::uint32 argb;
        const char* what;
    };

    // Colours must match exactly, so probe points belong on flat areas, not on blended edges. The
    // outline's bottom is at y = 548 although the component is 600 high, and its right side is at
    // x = 724.
    const Case cases[] = {
        { 2, 2, 0xFF5B5B5B, "top-left corner: the grey band, square" },
        { 723, 2, 0xFF5B5B5B, "top-right corner: the grey band, square" },
        { 363, 0, 0xFF404040, "top edge: the outline over the band" },
        { 363, 50, 0xFF2B2B2B, "inside the band's height: the body over the band" },
        { 363, 300, 0xFF2B2B2B, "middle: the dark body" },
        { 0, 300, 0xFF404040, "left edge: the outline" },
        { 724, 300, 0xFF404040, "right edge: the outline" },
        { 363, 548, 0xFF404040, "bottom edge: the outline" },
        { 1, 547, 0x00000000, "bottom-left corner: left unpainted" },
        { 724, 547, 0x00000000, "bottom-right corner: left unpainted" },
        { 10, 120, 0xFF2B2B2B, "below the band on the left: the body" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ComponentSnapshot::pixel (image, c.x, c.y).getARGB(), c.argb) << c.what << " at " << c.x << ", " << c.y;
}

TEST (VornaGraph, DrawsBothLogosInTheirBoxesOnly)
{
    const auto image = surfaceImage();

    // Counts the pixels that are not exactly the body colour. The right and bottom edges are
    // exclusive, so boxes that share an edge count no pixel twice.
    auto differsFromBody = [&] (juce::Rectangle<int> box)
    {
        int count = 0;

        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (ComponentSnapshot::pixel (image, x, y).getARGB() != 0xFF2B2B2B)
                    ++count;

        return count;
    };

    // Each logo covers a good part of its box...
    EXPECT_GT (differsFromBody ({ 546, 465, 92, 28 }), 200);
    EXPECT_GT (differsFromBody ({ 343, 465, 97, 28 }), 200);

    // ...and nothing beyond it: the logos are only ever reduced, never enlarged.
    EXPECT_EQ (differsFromBody ({ 330, 440, 320, 25 }), 0);
    // Starts at y = 493, the first row after the logo boxes (465 + 28), so a spill of a single row
    // is counted.
    EXPECT_EQ (differsFromBody ({ 330, 493, 320, 25 }), 0);
    // The gap between the logos: the left box ends at 343 + 97 = 440 and the right one starts at
    // 546, 106 pixels further on.
    EXPECT_EQ (differsFromBody ({ 440, 465, 106, 28 }), 0);
}

TEST (VornaGraph, LogoAssetsHaveTheirSizes)
{
    const auto vorna = juce::ImageCache::getFromMemory (VornaGraph::vorna_png, VornaGraph::vorna_pngSize);
    const auto orvande = juce::ImageCache::getFromMemory (VornaGraph::orvande_png, VornaGraph::orvande_pngSize);

    // Both images are wider and higher than either logo box, so they have to shrink to fit. Data
    // that fails to decode gives a null image with empty bounds and fails here too.
    EXPECT_EQ (vorna.getBounds(), juce::Rectangle<int> (0, 0, 98, 31));
    EXPECT_EQ (orvande.getBounds(), juce::Rectangle<int> (0, 0, 129, 31));
    EXPECT_TRUE (vorna.hasAlphaChannel());
    EXPECT_TRUE (orvande.hasAlphaChannel());
}

TEST (SurfaceLayout, EveryElementOnceAndInsideTheSurface)
{
    const juce::Rectangle<int> surface (0, 0, SurfaceLayout::width, SurfaceLayout::height);
    std::set<std::pair<SurfaceLayout::Kind, int>> seen;

    for (const auto& child : SurfaceLayout::children())
    {
        EXPECT_TRUE (surface.contains (child.bounds)) << child.bounds.toString().toStdString();
        // insert() reports false when the same kind and index pair is already in the set.
        EXPECT_TRUE (seen.insert ({ child.kind, child.index }).second) << "element twice";
    }

    using K = SurfaceLayout::Kind;
    EXPECT_EQ (SurfaceLayout::rowOf (K::padGrid, 0), 0);
    EXPECT_EQ (SurfaceLayout::rowOf (K::rotary, 1), 27);
    EXPECT_EQ (SurfaceLayout::rowOf (K::rhombusButton, 0), 28);
    // An index with no element of that kind gives -1 instead of a row.
    EXPECT_EQ (SurfaceLayout::rowOf (K::verticalSlider, 4), -1);
}

TEST (VornaGraph, ElementsOfEveryKindSitAtTheirLayoutBoundsAtAnySize)
{
    ManualTime time;
    VornaGraph graph (nullptr, time);

    // The second size is smaller than the surface: bounds must stay as the table has them, neither
    // scaled nor clipped to the parent.
    for (const auto& size : { juce::Point<int> (SurfaceLayout::width, SurfaceLayout::height), juce::Point<int> (300, 200) })
    {
        graph.setSize (size.x, size.y);
        // ASSERT ends the test here on a mismatch, since the loop below pairs table rows with
        // child components by position.
        ASSERT_EQ (graph.getNumChildComponents(), SurfaceLayout::numChildren);

        for (int row = 0; row < SurfaceLayout::numChildren; ++row)
        {
            const auto& child = SurfaceLayout::children()[(size_t) row];
            juce::Component* found = nullptr;
            // The visitor is generic because each kind has its own class; the result tells whether
            // the element exists.
            EXPECT_TRUE (graph.visitElement (child.kind, child.index, [&] (auto& element) { found = &element; }));

            // In layout order, so that later elements paint over earlier ones.
            EXPECT_EQ (found, graph.getChildComponent (row)) << "row " << row;
            EXPECT_EQ (found->getBounds(), child.bounds) << "row " << row;
        }
    }

    using K = SurfaceLayout::Kind;
    // For a missing element the visitor must not run at all, so its body is a failure.
    EXPECT_FALSE (graph.visitElement (K::rotary, 2, [] (auto&) { FAIL() << "there is no rotary Two"; }));

    // Typed: each kind is its own class; the index words pick elements as the layout does.
    EXPECT_EQ (graph.element<K::horizontalSlider> (2).getBounds(), juce::Rectangle<int> (86, 159, 168, 40));
    EXPECT_EQ (graph.element<K::verticalSlider> (0).getBounds(), juce::Rectangle<int> (30, 366, 40, 168));
    EXPECT_EQ (graph.element<K::rotary> (1).getBounds(), juce::Rectangle<int> (143, 254, 110, 110));
    EXPECT_EQ (graph.element<K::upButton> (0).getName(), "upButton");
}

TEST (VornaGraph, PadsByPadIndexComeFromTheGrid)
{
    ManualTime time;
    VornaGraph graph (nullptr, time);
    graph.setSize (SurfaceLayout::width, SurfaceLayout::height);
    auto& grid = graph.element<SurfaceLayout::Kind::padGrid>();

    // Compares pointers: the graph must hand out the grid's own pads, not a second set.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (graph.getPad (i), grid.getPad (i));

    // Pad 0 is the bottom-left pad, pad 15 the top-right (positions in the grid).
    EXPECT_EQ (graph.getPad (0)->getBounds().getPosition(), juce::Point<int> (5, 329));
    EXPECT_EQ (graph.getPad (15)->getBounds().getPosition(), juce::Point<int> (329, 5));

    // One step outside 0 to 15 on either side gives null, so callers must check the result.
    EXPECT_EQ (graph.getPad (-1), nullptr);
    EXPECT_EQ (graph.getPad (16), nullptr);
}
