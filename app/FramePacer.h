#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VornaGraph;

//==============================================================================
/**
    Paints the window that shows the surface once a frame, as soon as the frame is due, and
    hands each frame to the display at once.

    JUCE repaints a window on its own ticks: a display refresh apart, or 100 a second where
    the display gives no refresh rate. While the controller plays, every element changes
    every few milliseconds, and each tick would paint them all again. The pacer holds what
    the window's components ask to have repainted, and lets it through once a frame's time
    has passed since the last paint: at most 60 paints a second, whatever the ticks.

    A frame starts as soon as it is due: right after the control events waiting at that
    moment have been taken (the pacer listens to them after the surface), or on its own
    timer when no event comes. The frame takes what is held then; the surface first paints
    the live layers of what changed on its painter's thread (VornaGraph::paintAhead), and
    the window paints the frame once the painter is done, copying them. What is held in
    the meantime waits for the next frame. On X, JUCE hands a frame to the display in shared memory but
    leaves the request in the connection's buffer, to be sent with whatever next goes to the
    display; the pacer sends it at once. While the display has not yet taken the last frame,
    the pacer keeps holding and tries again a millisecond later.

    It holds the repaints of the window the surface is in, from when the surface is on the
    desktop; the window must have no cached image of its own. Message thread only.
*/
class FramePacer : private juce::ActionListener,
                   private juce::AsyncUpdater,
                   private juce::Timer,
                   private juce::ComponentMovementWatcher
{
public:
    /** Paces the paints of the window that shows `surface`, which must outlive this. */
    explicit FramePacer (VornaGraph& surface);
    ~FramePacer() override;

    /** Register after the surface on the control events. */
    juce::ActionListener& listener() noexcept { return *this; }

    /** The least time from the start of one paint to the start of the next, in
        milliseconds: a display's refresh at 60 Hz. */
    static constexpr double frameInterval = 1000.0 / 60.0;

    /** The time between two tries while the display has not taken the last frame, in
        milliseconds. */
    static constexpr int retryInterval = 1;

private:
    class Hold;

    void actionListenerCallback (const juce::String&) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { attach(); }
    void componentVisibilityChanged() override {}

    /** Holds the repaints of the window the surface is in now, if it is on the desktop. */
    void attach();
    void detach();

    /** Called by the hold for each area a component of the window asks to have repainted;
        false while it holds the area back. */
    bool hold (juce::Rectangle<int> area);

    bool frameDue() const;

    /** Moves the frame on: starts one with what is held, if one is due; paints it once the
        surface has painted ahead and the display is ready; otherwise waits. */
    void paintFrame();

    /** Whether the display has taken the last frame, having sent it what was left for it. */
    bool displayReady (juce::ComponentPeer&) const;

    /** Paints the frame's areas now. */
    void showFrame (juce::Component& window, juce::ComponentPeer&);

    /** Paints the frame's areas of an opaque, unscaled window on X into the pacer's own image
        and hands them to the display; false, having painted nothing, for any other window
        (JUCE paints it). */
    bool paintOpaqueWindow (juce::Component& window, juce::ComponentPeer&);

    enum class Stage
    {
        waiting,        // for a frame to be due, with what is held
        paintingAhead,  // the surface paints ahead what the frame shows
        painted         // the frame is ready to be painted when the display is
    };

    /** Starts the timer for when the next frame is due, if anything is held. */
    void waitForFrame();

    VornaGraph& surface;
    juce::Component::SafePointer<juce::Component> window;
    Hold* windowHold = nullptr; // owned by `window`
    juce::RectangleList<int> held;
    juce::RectangleList<int> frame; // what the frame under way paints
    juce::Image frameImage;         // what an opaque window is painted into
    Stage stage = Stage::waiting;
    bool releasing = false;
    double lastFrame = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FramePacer)
};
