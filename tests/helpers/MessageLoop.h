#pragma once

#include <juce_events/juce_events.h>

#include <cmath>

//==============================================================================
/** Runs the message loop until `done` returns true or `timeoutMs` passes; returns `done()`.
    It looks at `done` at least every 5 ms and runs no longer than `timeoutMs`, so that a
    short timeout can tell one thing that comes at once from another that comes later. */
template <typename Predicate>
bool dispatchUntil (Predicate done, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! done())
    {
        const auto left = end - juce::Time::getMillisecondCounterHiRes();

        if (left <= 0.0)
            break;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (juce::jlimit (1, 5, (int) std::ceil (left)));
    }

    return done();
}

/** Runs the message loop for `ms`, letting whatever is queued arrive. */
inline void dispatchFor (int ms)
{
    dispatchUntil ([] { return false; }, ms);
}
