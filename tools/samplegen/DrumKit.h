#pragma once

#include "Audio.h"
#include "Random.h"

namespace samplegen
{

//==============================================================================
/**
    The drum kit of pad bank 0 and of the loop, synthesised from physical sketches:
    swept sines and struck membranes for kicks and toms, a body plus a noise snare
    wire for snares, metallic partial clusters and noise for hats and cymbals.
    Every piece comes out dry and in stereo; the bank and the loop add the room.
*/
class DrumKit
{
public:
    enum class Piece
    {
        kick, kickTight, snare, snareBright, rimshot, clap, closedHat, pedalHat,
        openHat, tomLow, tomMid, tomHigh, crash, ride, rideBell, splash
    };

    /** One stroke of `piece` at `velocity` (0 to 1), `frames` long. */
    static Audio strike (Piece piece, double velocity, double sampleRate, int frames, Random& random);

    /** How much room each piece gets when it stands alone on a pad. */
    static double roomSend (Piece piece);
};

} // namespace samplegen
