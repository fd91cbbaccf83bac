#pragma once

#include "Audio.h"
#include "Random.h"

namespace samplegen
{

//==============================================================================
/**
    The hand percussion of pad bank 1: shakers and scrapers made of many small
    noise grains, wood and metal made of struck modes, skins made of membrane
    modes with the slap of a hand. Each piece is rendered in the channel count
    that its file has, with a touch of room.
*/
class Percussion
{
public:
    enum class Piece
    {
        shaker, tambourine, woodblockHigh, woodblockLow, clave, cowbell, congaHigh, congaLow,
        bongoHigh, bongoLow, click, guiro, cabasa, triangle, timbale, agogo
    };

    static Audio strike (Piece piece, double sampleRate, int frames, int channels, Random& random);
};

} // namespace samplegen
