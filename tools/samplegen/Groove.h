#pragma once

#include "Audio.h"
#include "DrumKits.h"
#include "Random.h"

namespace samplegen
{

//==============================================================================
/**
    The drum loop: one bar of 4/4 at 97.5 BPM (a sixteenth is 6784 frames at
    44100 Hz) played from the recorded kit of pad bank 0, with swung sixteenths,
    accents, ghost notes on the snare and an open hat that the pedal closes on the
    next downbeat. Each hit takes the kit's recorded layer for its velocity.
    The bar is rendered as a steady cycle, so its end runs into its start without
    a seam when the loop restarts at every bar line.
*/
class Groove
{
public:
    static constexpr int sixteenth = 6784;

    /** One bar, `frames` long (a whole number of sixteenths). */
    static Audio bar (const DrumKits&, double sampleRate, int frames, Random& random);
};

} // namespace samplegen
