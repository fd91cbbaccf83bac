#pragma once

#include "device/ControlEventQueue.h"

#include <juce_events/juce_events.h>

//==============================================================================
/**
    Delivers the device link's control event messages to its listeners as JUCE's
    ActionBroadcaster would: one actionListenerCallback per message, in the order sent,
    to every listener, on the message thread.

    The messages travel through a ControlEventQueue rather than one posted message
    each, so that a burst of controller traffic costs the message queue one message.
    This class is no ActionBroadcaster, so a listener cannot be registered anywhere
    but here.

    Threads: made, deleted and given listeners on the message thread; send() from any
    thread.
*/
class ControlEventBroadcaster
{
public:
    ControlEventBroadcaster();
    ~ControlEventBroadcaster();

    /** Queues `text` for every listener, delivered at once or with the next batch
        (ControlEventQueue). Any thread; never blocks. */
    void send (const juce::String& text, ControlEventQueue::Timing timing = ControlEventQueue::Timing::prompt);

    /** Delivers every message waiting now, without the message loop. Message thread only. */
    void deliverPending() { queue.deliverPending(); }

    /** Registers a listener (once; null is ignored). Message thread only. */
    void addActionListener (juce::ActionListener* listener);
    void removeActionListener (juce::ActionListener* listener);
    void removeAllActionListeners();

private:
    void deliver (const juce::String& text);

    juce::Array<juce::ActionListener*> listeners; // message thread only
    ControlEventQueue queue { [this] (const juce::String& text) { deliver (text); } };

    JUCE_DECLARE_WEAK_REFERENCEABLE (ControlEventBroadcaster)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlEventBroadcaster)
};
