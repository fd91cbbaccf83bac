#pragma once

#include "clock/ClockTime.h"
#include "sound/BeatGrid.h"

//==============================================================================
/**
    The performance clock of the offline renderer: the program's own time (ClockTime),
    which the renderer moves on itself and which never depends on the wall clock, and
    where its samples fall on it: a sample at the fixed 44100 Hz is 10 units, a
    millisecond 441 and the 100 ms of the port watch and the level feedback 44100.
*/
namespace RenderTime
{
    using Time = ClockTime::Time;

    constexpr Time perSecond = ClockTime::perSecond;
    constexpr Time perMillisecond = ClockTime::perMillisecond;
    constexpr Time perSample = perSecond / BeatGrid::sampleRate;

    static_assert (perSample * BeatGrid::sampleRate == perSecond, "a sample must be a whole number of units");

    using ClockTime::fromSeconds;
    using ClockTime::toSeconds;

    /** The sample that holds time `t`. */
    constexpr Time sampleAt (Time t) { return t / perSample; }
}
