#pragma once

#include "sound/BeatGrid.h"

#include <cmath>
#include <cstdint>

//==============================================================================
/**
    The performance clock of the offline renderer.

    Times are whole numbers of a unit that both the audio and the device link's timers
    fall on exactly: a tenth of a sample at the fixed 44100 Hz, so that a sample is 10
    units, a millisecond (the pad hold timer) 441 and the 100 ms of the port watch and
    the level feedback 44100. Nothing on this clock depends on the wall clock.
*/
namespace RenderTime
{
    using Time = long long; // the same type as juce::int64

    constexpr Time perSample = 10;
    constexpr Time perSecond = (Time) BeatGrid::sampleRate * perSample;
    constexpr Time perMillisecond = perSecond / 1000;

    static_assert (perMillisecond * 1000 == perSecond, "a millisecond must be a whole number of units");

    /** The nearest time to `seconds` (finite, not negative). */
    inline Time fromSeconds (double seconds) { return (Time) std::llround (seconds * (double) perSecond); }

    inline double toSeconds (Time t) { return (double) t / (double) perSecond; }

    /** The sample that holds time `t`. */
    constexpr Time sampleAt (Time t) { return t / perSample; }
}
