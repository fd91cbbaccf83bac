#pragma once

#include <cmath>
#include <limits>

//==============================================================================
/**
    The program's time: whole units of 1/441000 of a second, counted from the start of
    the clock that tells it. A millisecond is 441 units and a sample at the program's
    fixed 44100 Hz is 10, so that timer intervals, deadlines and audio samples all fall on
    whole units, live and offline alike.
*/
namespace ClockTime
{
    using Time = long long; // the same type as juce::int64

    constexpr Time perSecond = 441000;
    constexpr Time perMillisecond = perSecond / 1000;

    static_assert (perMillisecond * 1000 == perSecond, "a millisecond must be a whole number of units");

    /** A time that no clock reaches: work or a deadline that is not due at all. */
    constexpr Time never = std::numeric_limits<Time>::max();

    constexpr Time fromMilliseconds (Time milliseconds) { return milliseconds * perMillisecond; }

    /** The nearest time to `seconds` (finite, not negative). */
    inline Time fromSeconds (double seconds) { return (Time) std::llround (seconds * (double) perSecond); }

    inline double toSeconds (Time t) { return (double) t / (double) perSecond; }
}
