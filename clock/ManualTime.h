#pragma once

#include "clock/TimeSource.h"

#include <atomic>

//==============================================================================
/**
    A time that its owner moves on: the offline renderer's performance time, and the
    time of tests. It starts at 0 and only goes forward.

    Threads: set and advanced by one thread; now() from any.
*/
class ManualTime final : public TimeSource
{
public:
    ClockTime::Time now() const noexcept override { return time.load (std::memory_order_relaxed); }

    /** Moves the time on to `t`; a time before now is ignored. */
    void set (ClockTime::Time t) noexcept
    {
        if (t > time.load (std::memory_order_relaxed))
            time.store (t, std::memory_order_relaxed);
    }

    void advance (ClockTime::Time by) noexcept { set (now() + by); }

    void advanceMilliseconds (ClockTime::Time milliseconds) noexcept { advance (ClockTime::fromMilliseconds (milliseconds)); }

private:
    std::atomic<ClockTime::Time> time { 0 };
};
