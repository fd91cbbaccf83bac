// The frame pacer in a real window: a change that arrives once a frame is due is painted
// right after the events waiting, without waiting for JUCE's next repaint tick, and changes
// that keep coming are painted once a frame. Needs a display: ctest runs it under Xvfb
// (window.framePacer) and skips it elsewhere.

#include "app/FramePacer.h"
#include "clock/ManualTime.h"
#include "helpers/MessageLoop.h"
#include "surface/SurfaceLayout.h"
#include "surface/VornaGraph.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
/** The surface alone in a window of its own, painted once. */
class FramePacerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display";

        surface.setSize (SurfaceLayout::width, SurfaceLayout::height);
        surface.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasTitleBar);
        surface.setVisible (true);
        ASSERT_TRUE (dispatchUntil ([&] { return surface.getLastPaintTime() > 0.0; }, 5000)) << "the window was never painted";
    }

    void TearDown() override
    {
        if (surface.isOnDesktop())
            surface.removeFromDesktop();
    }

    ManualTime time;
    VornaGraph surface { nullptr, time };
};
} // namespace

TEST_F (FramePacerWindow, PaintsAChangeRightAfterTheEventsWhenAFrameIsDue)
{
    FramePacer pacer (surface);

    for (const auto* text : { "Note On41", "CC3890", "Note Off41" })
    {
        // Long enough after the last paint for a frame to be due, and for the display to
        // have taken it.
        dispatchFor ((int) FramePacer::frameInterval * 3);
        const auto before = surface.getLastPaintTime();

        surface.actionListenerCallback (text);
        pacer.listener().actionListenerCallback (text);

        // The messages waiting now, the pacer's among them, well before JUCE's next repaint tick.
        EXPECT_TRUE (dispatchUntil ([&] { return surface.getLastPaintTime() > before; }, 4)) << text;
    }
}

TEST_F (FramePacerWindow, PaintsChangesThatKeepComingOnceAFrame)
{
    FramePacer pacer (surface);
    dispatchFor ((int) FramePacer::frameInterval * 3);

    // A held pad's pressure changing every 2 ms for half a second, as the pad sends it: its
    // live layers are painted ahead on the surface's painter thread at each frame.
    surface.actionListenerCallback ("Note On41");
    constexpr int streamMs = 500;
    int paints = 0;
    auto lastPaint = surface.getLastPaintTime();
    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (int value = 1; juce::Time::getMillisecondCounterHiRes() - start < streamMs; value = value % 127 + 1)
    {
        const auto text = "CC38" + juce::String (value);
        surface.actionListenerCallback (text);
        pacer.listener().actionListenerCallback (text);
        dispatchFor (2);

        if (surface.getLastPaintTime() > lastPaint)
        {
            ++paints;
            lastPaint = surface.getLastPaintTime();
        }
    }

    // Painting each change as it comes would paint some two hundred times here.
    const auto frames = streamMs / FramePacer::frameInterval;
    EXPECT_LE (paints, (int) frames + 2) << "paints " << paints;
    EXPECT_GE (paints, (int) frames / 2);

    // A last change with nothing after it is painted when its frame is due.
    dispatchFor ((int) FramePacer::frameInterval / 2);
    const auto before = surface.getLastPaintTime();
    surface.actionListenerCallback ("CC3864");
    EXPECT_TRUE (dispatchUntil ([&] { return surface.getLastPaintTime() > before; }, (int) FramePacer::frameInterval * 3));
}
