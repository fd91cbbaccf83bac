#pragma once

#include "clock/TimeSource.h"

#include <chrono>

//==============================================================================
/** The live program's time: the system's monotonic clock, counted from this object's
    construction. Any thread. */
class MonotonicTime final : public TimeSource
{
public:
    MonotonicTime();

    ClockTime::Time now() const noexcept override;

private:
    const std::chrono::steady_clock::time_point start;
};
