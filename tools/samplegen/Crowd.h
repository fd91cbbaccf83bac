#pragma once

#include "Audio.h"
#include "Random.h"

namespace samplegen
{

//==============================================================================
/**
    The cheer: a small crowd's burst of joy, a quarter of a second long. A handful
    of voices, men's and women's, shout "woo" and "yeah" at their own pitches and
    moments, a few hands clap, and the room holds them together. Mono.
*/
class Crowd
{
public:
    static Audio cheer (double sampleRate, int frames, Random& random);
};

} // namespace samplegen
