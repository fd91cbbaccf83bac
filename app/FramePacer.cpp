// JUCE opens its X window system to code that works with native windows with this setting;
// it must come before JUCE's headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/FramePacer.h"

#include "surface/VornaGraph.h"

namespace
{
/** Sends what JUCE has left in the connection's buffer (a painted frame) to the display, and
    takes note of the frames the display has said it has taken. */
void exchangeWithDisplay (juce::ComponentPeer& peer)
{
    auto* x = juce::XWindowSystem::getInstance();

    if (x == nullptr || x->getDisplay() == nullptr)
        return;

    const auto window = (::Window) peer.getNativeHandle();
    x->processPendingPaintsForWindow (window);

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xFlush (x->getDisplay());
}
} // namespace

FramePacer::FramePacer (VornaGraph& s) : surface (s)
{
}

FramePacer::~FramePacer()
{
    cancelPendingUpdate();
}

void FramePacer::actionListenerCallback (const juce::String&)
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    const auto painted = surface.getLastPaintTime();

    const bool frameToSend = painted > lastSent;
    const bool frameDue = now - painted >= frameInterval && now - lastTry >= retryInterval;

    if (frameToSend || frameDue)
        triggerAsyncUpdate(); // after the events waiting now: they are taken in one message
}

void FramePacer::handleAsyncUpdate()
{
    auto* peer = surface.getPeer();

    if (peer == nullptr)
        return;

    const auto now = juce::Time::getMillisecondCounterHiRes();

    if (now - surface.getLastPaintTime() >= frameInterval)
    {
        lastTry = now;
        exchangeWithDisplay (*peer);
        peer->performAnyPendingRepaintsNow();
    }

    lastSent = surface.getLastPaintTime();
    exchangeWithDisplay (*peer);
}
