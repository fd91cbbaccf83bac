#pragma once

#include "Audio.h"
#include "Random.h"

#include <vector>

namespace samplegen
{

//==============================================================================
/**
    The tonal hits of pad banks 2 and 3, all in D minor: basses, plucks, mallets
    and bells that sound one note, and stabs, pads, keys and textures that sound a
    chord. Each takes its MIDI notes, is rendered in stereo, starts cleanly on its
    first sample (it is retriggered on a beat grid) and decays musically.
*/
class TonalHits
{
public:
    using Notes = std::vector<int>;

    static Audio bassPluck (const Notes&, double sampleRate, int frames, Random&);
    static Audio pluck (const Notes&, double sampleRate, int frames, Random&);
    static Audio marimba (const Notes&, double sampleRate, int frames, Random&);
    static Audio bell (const Notes&, double sampleRate, int frames, Random&);
    static Audio stab (const Notes&, double sampleRate, int frames, Random&);
    static Audio subBass (const Notes&, double sampleRate, int frames, Random&);
    static Audio chordPad (const Notes&, double sampleRate, int frames, Random&);
    static Audio epiano (const Notes&, double sampleRate, int frames, Random&);
    static Audio airTexture (const Notes&, double sampleRate, int frames, Random&);
    static Audio glassTexture (const Notes&, double sampleRate, int frames, Random&);
    static Audio brassHit (const Notes&, double sampleRate, int frames, Random&);
    static Audio voxPad (const Notes&, double sampleRate, int frames, Random&);
};

} // namespace samplegen
