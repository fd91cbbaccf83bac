#pragma once

//==============================================================================
/**
    The beat grid that the whole sound subsystem shares, whatever the device runs at.

    The drum loop is one bar long; a pad in repeat mode retriggers every quarter,
    eighth, sixteenth or thirty-second of that bar. The sample-set generator writes
    the loop to exactly this length, so this header needs nothing but the language.
*/
namespace BeatGrid
{
    /** Every sound is rendered and counted at this rate. */
    constexpr int sampleRate = 44100;

    /** One bar of 4/4 at 97.5 beats per minute, in samples: the loop's length. */
    constexpr int barLength = 108544;
}
