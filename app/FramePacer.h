#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VornaGraph;

//==============================================================================
/**
    Paints the surface as soon as a frame is due while the controller plays, and hands
    each frame to the display at once.

    JUCE repaints a window on its own ticks, a display refresh apart. On X it hands a
    frame to the display in shared memory and paints the next only once the display says
    it has taken the last one; but it leaves the frame in the connection's buffer, to be
    sent with whatever next goes to the display: mostly the next tick. A frame thus took
    up to two ticks to be seen and a touch could wait three frames.

    The pacer listens to the control events, after the surface has taken each. Right after
    the events waiting now have been taken, it sends any frame painted since it last looked
    to the display, takes note of the frames the display has taken, and, once a frame's
    time has passed since the surface was last painted, paints what changed and sends it.
    A paint the display is not ready for is tried again with the next events.

    Message thread only.
*/
class FramePacer : private juce::ActionListener,
                   private juce::AsyncUpdater
{
public:
    /** Paces the paints of the window that shows `surface`, which must outlive this. */
    explicit FramePacer (VornaGraph& surface);
    ~FramePacer() override;

    /** Register after the surface on the control events. */
    juce::ActionListener& listener() noexcept { return *this; }

    /** The time from one paint to the next the pacer keeps to, in milliseconds: a display's
        refresh at 60 Hz. */
    static constexpr double frameInterval = 1000.0 / 60.0;

    /** The least time between two tries while the display is not ready, in milliseconds. */
    static constexpr double retryInterval = 1.0;

private:
    void actionListenerCallback (const juce::String&) override;
    void handleAsyncUpdate() override;

    VornaGraph& surface;
    double lastTry = 0.0, lastSent = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FramePacer)
};
