#pragma once

#include <juce_events/juce_events.h>

//==============================================================================
/** Runs the message loop until `done` returns true or `timeoutMs` passes; returns `done()`. */
template <typename Predicate>
bool dispatchUntil (Predicate done, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return done();
}

/** Runs the message loop for `ms`, letting whatever is queued arrive. */
inline void dispatchFor (int ms)
{
    dispatchUntil ([] { return false; }, ms);
}
