// The layer painter paints an element's live layers on its own thread, and the window copies
// them only where they hold: at the place and in the look they were painted for, once the
// painter is done, and not after the element or one over it was painted anew.

#include "helpers/ComponentSnapshot.h"
#include "surface/LayerPainter.h"
#include "widgets/SurfaceRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace
{
using Look = LayeredComponent::Look;

/** A touched element that draws a dot at its live value, and can be held in its paint. */
struct Dot : public LayeredComponent
{
    Look getLook() const override { return Look::touched; }
    void paintBase (juce::Graphics& g, Look) const override { g.fillAll (juce::Colours::darkgrey); }

    void paintLive (juce::Graphics& g) const override
    {
        paintedOn = std::this_thread::get_id();

        if (hold.valid())
            hold.wait();

        g.setColour (juce::Colours::orange);
        g.fillEllipse (x, 2.5f, 9.0f, 9.0f);
    }

    float x = 3.25f;
    std::shared_future<void> hold;
    mutable std::thread::id paintedOn;
};

const juce::Rectangle<int> place { 10, 20, 16, 16 };

/** The element's picture: grey where it lies, in a larger picture. */
juce::Image picture()
{
    juce::Image image (juce::Image::RGB, 40, 40, true);
    image.clear (image.getBounds(), juce::Colours::grey);
    return image;
}

LayerPainter::Job jobFor (const Dot& dot, juce::Rectangle<int> bounds = place)
{
    return { &dot, Look::touched, bounds, picture(), { 5, 5, bounds.getWidth(), bounds.getHeight() } };
}

/** The window with the element drawn at `at`, from the painter when it can: whether it could. */
bool drawFromPainter (const LayerPainter& painter, const Dot& dot, juce::Image& window, juce::Point<int> at, Look look = Look::touched)
{
    SurfaceRenderer renderer (window);
    juce::Graphics g (renderer);
    g.setOrigin (at);
    return painter.drawPainted (g, dot, look);
}

/** The window with the element drawn at `place` on this thread, as the window draws it. */
juce::Image drawnHere (const Dot& dot)
{
    juce::Image window (juce::Image::ARGB, 40, 40, true);
    SurfaceRenderer renderer (window);
    juce::Graphics g (renderer);
    g.reduceClipRegion (place);
    g.setOrigin (place.getPosition());
    renderer.copyOpaque (picture(), { 5, 5, 16, 16 }, {});
    dot.paintLive (g);
    return window;
}
} // namespace

TEST (LayerPainter, PaintsOnItsOwnThreadWhatTheWindowCopiesAtThePlaceAndLookItWasPaintedFor)
{
    Dot dot;
    LayerPainter painter;
    std::atomic<int> calls { 0 };
    std::thread::id calledOn;

    painter.start ({ jobFor (dot) }, { 40, 40 }, juce::Image::ARGB, [&] { calledOn = std::this_thread::get_id(); ++calls; });
    painter.finish();

    EXPECT_EQ (calls.load(), 1);
    EXPECT_NE (dot.paintedOn, std::this_thread::get_id());
    EXPECT_EQ (calledOn, dot.paintedOn);

    const auto expected = drawnHere (dot);
    juce::Image window (juce::Image::ARGB, 40, 40, true);
    ASSERT_TRUE (drawFromPainter (painter, dot, window, place.getPosition()));
    EXPECT_EQ (ComponentSnapshot::differentPixels (window, expected), 0);
    EXPECT_EQ (ComponentSnapshot::pixel (window, 17, 27), juce::Colours::orange); // the dot's centre
    EXPECT_EQ (ComponentSnapshot::pixel (window, 25, 35), juce::Colours::grey);   // the picture

    // Elsewhere, in another look, or into an image of another format, the window draws the
    // element itself.
    EXPECT_FALSE (drawFromPainter (painter, dot, window, place.getPosition() + juce::Point<int> (1, 0)));
    EXPECT_FALSE (drawFromPainter (painter, dot, window, place.getPosition(), Look::idle));
    juce::Image withoutAlpha (juce::Image::RGB, 40, 40, true);
    EXPECT_FALSE (drawFromPainter (painter, dot, withoutAlpha, place.getPosition()));

    painter.forget (dot);
    EXPECT_FALSE (drawFromPainter (painter, dot, window, place.getPosition()));

    // Given nothing, it says it is done all the same.
    painter.start ({}, { 40, 40 }, juce::Image::ARGB, [&] { ++calls; });
    painter.finish();
    EXPECT_EQ (calls.load(), 2);
}

TEST (LayerPainter, NothingIsCopiedWhileThePainterPaints)
{
    Dot dot;
    LayerPainter painter;
    std::promise<void> release;
    dot.hold = release.get_future().share();

    painter.start ({ jobFor (dot) }, { 40, 40 }, juce::Image::ARGB, {});
    juce::Image window (juce::Image::ARGB, 40, 40, true);

    EXPECT_TRUE (painter.isBusy());
    EXPECT_FALSE (drawFromPainter (painter, dot, window, place.getPosition()));

    release.set_value();
    painter.finish();
    EXPECT_FALSE (painter.isBusy());
    EXPECT_TRUE (drawFromPainter (painter, dot, window, place.getPosition()));
}

TEST (LayerPainter, AnElementPaintedOverAnotherTakesThatOnesPixels)
{
    // Both lie in the one canvas: the later paint covers the overlap.
    Dot under, over;
    LayerPainter painter;

    painter.start ({ jobFor (under) }, { 40, 40 }, juce::Image::ARGB, {});
    painter.finish();
    painter.start ({ jobFor (over, place.translated (8, 8)) }, { 40, 40 }, juce::Image::ARGB, {});
    painter.finish();

    juce::Image window (juce::Image::ARGB, 40, 40, true);
    EXPECT_FALSE (drawFromPainter (painter, under, window, place.getPosition()));
    EXPECT_TRUE (drawFromPainter (painter, over, window, place.getPosition() + juce::Point<int> (8, 8)));
}
