// JUCE opens its X window system to code that works with native windows with this setting;
// it must come before JUCE's headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/FramePacer.h"

#include "surface/VornaGraph.h"

#include <cmath>
#include <utility>

namespace
{
juce::XWindowSystem* xWindowSystem()
{
    auto* x = juce::XWindowSystem::getInstanceWithoutCreating();
    return x != nullptr && x->getDisplay() != nullptr ? x : nullptr;
}

/** Sends what JUCE has left in the connection's buffer (a painted frame) to the display, and
    takes note of the frames the display has said it has taken. */
void exchangeWithDisplay (juce::XWindowSystem& x, ::Window window)
{
    x.processPendingPaintsForWindow (window);

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xFlush (x.getDisplay());
}
} // namespace

//==============================================================================
/** Stands as the window's cached image, to see every repaint the window's components ask
    for before it reaches the window; it paints nothing of its own. */
class FramePacer::Hold : public juce::CachedComponentImage
{
public:
    Hold (FramePacer& p, juce::Component& w) : pacer (p), window (w) {}

    bool invalidate (const juce::Rectangle<int>& area) override { return pacer.hold (area); }
    bool invalidateAll() override { return pacer.hold (window.getLocalBounds()); }

    // Only a component painted within a parent paints through its cached image; the
    // window's own paints go around it.
    void paint (juce::Graphics& g) override { window.paintEntireComponent (g, false); }
    void releaseResources() override {}

private:
    FramePacer& pacer;
    juce::Component& window;
};

//==============================================================================
FramePacer::FramePacer (VornaGraph& s) : juce::ComponentMovementWatcher (&s), surface (s)
{
    attach();
}

FramePacer::~FramePacer()
{
    surface.finishPaintingAhead(); // it calls back no more
    cancelPendingUpdate();
    stopTimer();
    detach();
}

void FramePacer::attach()
{
    auto* top = surface.getPeer() != nullptr ? surface.getTopLevelComponent() : nullptr;

    if (top == window.getComponent())
        return;

    detach();

    if (top == nullptr || top->getCachedComponentImage() != nullptr)
        return;

    window = top;
    windowHold = new Hold (*this, *top);
    top->setCachedComponentImage (windowHold);
}

void FramePacer::detach()
{
    auto* w = window.getComponent();
    window = nullptr;

    if (w != nullptr && w->getCachedComponentImage() == windowHold)
        w->setCachedComponentImage (nullptr);

    windowHold = nullptr;

    // What was held goes on to the window as if it had never been held.
    held.add (std::exchange (frame, {}));
    stage = Stage::waiting;

    for (const auto& area : std::exchange (held, {}))
        if (w != nullptr)
            w->repaint (area);
}

bool FramePacer::hold (juce::Rectangle<int> area)
{
    if (releasing)
        return true;

    held.add (area);
    waitForFrame();
    return false;
}

bool FramePacer::frameDue() const
{
    return juce::Time::getMillisecondCounterHiRes() - lastFrame >= frameInterval;
}

void FramePacer::waitForFrame()
{
    if (held.isEmpty() || isTimerRunning())
        return;

    const auto left = frameInterval - (juce::Time::getMillisecondCounterHiRes() - lastFrame);
    startTimer (juce::jmax (retryInterval, (int) std::ceil (left)));
}

void FramePacer::actionListenerCallback (const juce::String&)
{
    if (! held.isEmpty() && frameDue())
        triggerAsyncUpdate(); // after the events waiting now: they are taken in one message
}

void FramePacer::handleAsyncUpdate()
{
    paintFrame();
}

void FramePacer::timerCallback()
{
    stopTimer();
    paintFrame();
}

void FramePacer::paintFrame()
{
    auto* w = window.getComponent();
    auto* peer = w != nullptr ? w->getPeer() : nullptr;

    if (peer == nullptr)
        return;

    if (stage == Stage::paintingAhead)
    {
        if (surface.isPaintingAhead())
            return; // the surface's call brings the pacer back

        stage = Stage::painted;
    }

    if (stage == Stage::waiting)
    {
        if (held.isEmpty())
            return;

        if (! frameDue())
            return waitForFrame();

        lastFrame = juce::Time::getMillisecondCounterHiRes();
        frame = std::exchange (held, {});
        stage = Stage::painted;

        // The painter's thread calls back; the update brings the pacer back here.
        if (surface.paintAhead ([this] { triggerAsyncUpdate(); }))
            return void (stage = Stage::paintingAhead);
    }

    if (! displayReady (*peer))
        return startTimer (retryInterval);

    showFrame (*w, *peer);
    waitForFrame();
}

bool FramePacer::displayReady (juce::ComponentPeer& peer) const
{
    auto* x = xWindowSystem();

    if (x == nullptr)
        return true;

    const auto nativeWindow = (::Window) peer.getNativeHandle();
    exchangeWithDisplay (*x, nativeWindow);
    return x->getNumPaintsPendingForWindow (nativeWindow) == 0;
}

bool FramePacer::paintOpaqueWindow (juce::Component& w, juce::ComponentPeer& peer)
{
    auto* x = xWindowSystem();

    // As JUCE paints a window on X, in an image in shared memory handed to the display, but
    // without clearing the area first: an opaque window paints every pixel of it.
    if (x == nullptr || ! w.isOpaque() || w.isTransformed() || peer.getPlatformScaleFactor() != 1.0
         || peer.getBounds().getWidth() != w.getWidth() || peer.getBounds().getHeight() != w.getHeight())
        return false;

    auto region = frame;
    region.clipTo (w.getLocalBounds());
    const auto area = region.getBounds();

    if (area.isEmpty())
        return true;

    if (frameImage.getWidth() < area.getWidth() || frameImage.getHeight() < area.getHeight())
        frameImage = x->createImage (false, juce::jmax (area.getWidth(), frameImage.getWidth()),
                                     juce::jmax (area.getHeight(), frameImage.getHeight()), x->canUseARGBImages());

    {
        auto clip = region;
        clip.offsetAll (-area.getX(), -area.getY());
        const auto context = w.getLookAndFeel().createGraphicsContext (frameImage, -area.getPosition(), clip);
        peer.handlePaint (*context);
    }

    for (const auto& r : region)
        x->blitToWindow ((::Window) peer.getNativeHandle(), frameImage, r, area);

    return true;
}

void FramePacer::showFrame (juce::Component& w, juce::ComponentPeer& peer)
{
    if (! paintOpaqueWindow (w, peer))
    {
        const juce::ScopedValueSetter<bool> letThrough (releasing, true);

        for (const auto& area : frame)
            w.repaint (area);

        peer.performAnyPendingRepaintsNow();
    }

    frame.clear();
    stage = Stage::waiting;
    surface.frameShown();

    if (auto* x = xWindowSystem())
        exchangeWithDisplay (*x, (::Window) peer.getNativeHandle());
}
