#pragma once

#include "Random.h"

#include <functional>
#include <vector>

namespace samplegen
{

//==============================================================================
/**
    A sung or shouted voice: a glottal buzz with breath, shaped by three moving
    formant resonances. The crowd's "woo"s and "yeah"s and the choir pad use it.
*/
class FormantVoice
{
public:
    /** The first three formants of a vowel, Hz. */
    struct Vowel
    {
        double f1, f2, f3;

        static Vowel mix (const Vowel& a, const Vowel& b, double x)
        {
            return { a.f1 + (b.f1 - a.f1) * x, a.f2 + (b.f2 - a.f2) * x, a.f3 + (b.f3 - a.f3) * x };
        }
    };

    static constexpr Vowel ee { 280.0, 2250.0, 2890.0 };
    static constexpr Vowel eh { 530.0, 1840.0, 2480.0 };
    static constexpr Vowel ah { 730.0, 1090.0, 2440.0 };
    static constexpr Vowel oo { 300.0, 870.0, 2240.0 };
    static constexpr Vowel oh { 570.0, 840.0, 2410.0 };

    struct Part
    {
        std::function<double (double)> pitch;   // Hz at time t (seconds from the onset)
        std::function<Vowel (double)> vowel;
        std::function<double (double)> level;   // amplitude envelope
        double formantScale = 1.0;              // 1 for an adult male voice, about 1.15 for a female voice
        double breath = 0.1;                    // noise against buzz
    };

    /** Adds the voice to `out` from frame `start` for `length` frames. */
    static void render (std::vector<double>& out, double sampleRate, int start, int length, const Part& part, Random& random);
};

} // namespace samplegen
