// The frame pacer in a real window: a change that arrives once a frame is due is painted
// right after the events waiting, without waiting for JUCE's next repaint tick. Needs a
// display: ctest runs it under Xvfb (window.framePacer) and skips it elsewhere.

#include "app/FramePacer.h"
#include "clock/ManualTime.h"
#include "helpers/MessageLoop.h"
#include "surface/SurfaceLayout.h"
#include "surface/VornaGraph.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (FramePacer, PaintsAChangeRightAfterTheEventsWhenAFrameIsDue)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";

    ManualTime time;
    VornaGraph surface { nullptr, time };
    surface.setSize (SurfaceLayout::width, SurfaceLayout::height);
    surface.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasTitleBar);
    surface.setVisible (true);
    ASSERT_TRUE (dispatchUntil ([&] { return surface.getLastPaintTime() > 0.0; }, 5000)) << "the window was never painted";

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

    surface.removeFromDesktop();
}
