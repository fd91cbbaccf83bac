#include "device/ControlEventBroadcaster.h"

ControlEventBroadcaster::ControlEventBroadcaster() = default;
ControlEventBroadcaster::~ControlEventBroadcaster() = default;

void ControlEventBroadcaster::send (const juce::String& text, ControlEventQueue::Timing timing)
{
    queue.post (text, timing);
}

void ControlEventBroadcaster::addActionListener (juce::ActionListener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void ControlEventBroadcaster::removeActionListener (juce::ActionListener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    listeners.removeAllInstancesOf (listener);
}

void ControlEventBroadcaster::removeAllActionListeners()
{
    JUCE_ASSERT_MESSAGE_THREAD
    listeners.clear();
}

void ControlEventBroadcaster::deliver (const juce::String& text)
{
    // As ActionBroadcaster delivers: to the listeners in reverse order of registration, each
    // only if it is still registered when its turn comes, and to none once a listener has
    // deleted this object.
    const juce::WeakReference<ControlEventBroadcaster> stillHere (this);
    const auto registered = listeners;

    for (int i = registered.size(); --i >= 0;)
    {
        auto* listener = registered.getUnchecked (i);

        if (listeners.contains (listener))
        {
            listener->actionListenerCallback (text);

            if (stillHere == nullptr)
                return;
        }
    }
}
