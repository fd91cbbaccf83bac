/*
 * Counts time from this object's construction on the steady clock, in whole ClockTime units,
 * dropping any fraction.
 */
#include "clock/MonotonicTime.h"

MonotonicTime::MonotonicTime() : start (std::chrono::steady_clock::now()) {}

ClockTime::Time MonotonicTime::now() const noexcept
{
    using Unit = std::chrono::duration<ClockTime::Time, std::ratio<1, ClockTime::perSecond>>;
    return std::chrono::duration_cast<Unit> (std::chrono::steady_clock::now() - start).count();
}
