#pragma once

#include "clock/ClockTime.h"

//==============================================================================
/**
    Tells the program's time. Live it is the monotonic clock (MonotonicTime); offline it
    is the performance time that the renderer moves on, and in tests the time a test
    sets (both ManualTime).

    now() may be called from any thread, the audio thread included: it never blocks,
    allocates or prints.
*/
class TimeSource
{
public:
    virtual ~TimeSource() = default;

    /** The time now; never less than at any earlier call. */
    virtual ClockTime::Time now() const noexcept = 0;
};
