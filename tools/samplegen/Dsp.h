#pragma once

#include <algorithm>
#include <cmath>

namespace samplegen
{

//==============================================================================
/** Small pure helpers shared by the sounds: pitch, panning, envelopes and saturation. */
class Dsp
{
public:
    static constexpr double pi = 3.141592653589793;
    static constexpr double twoPi = 6.283185307179586;

    /** Equal-tempered frequency of a MIDI note (69 is 440 Hz). */
    static double noteHz (double note)              { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

    static double dbToGain (double db)              { return std::pow (10.0, db / 20.0); }

    /** Constant-power gain of one side for a pan position from -1 (left) to +1 (right). */
    static double panGain (double pan, int channel)
    {
        const auto angle = (pan + 1.0) * 0.25 * pi;
        return channel == 0 ? std::cos (angle) : std::sin (angle);
    }

    /** exp (-t / tau), 0 for negative t. */
    static double decay (double t, double tau)      { return t < 0.0 ? 0.0 : std::exp (-t / tau); }

    /** A linear rise over `attack` seconds followed by an exponential decay. */
    static double attackDecay (double t, double attack, double tau)
    {
        if (t < 0.0)
            return 0.0;

        if (t < attack)
            return t / attack;

        return std::exp (-(t - attack) / tau);
    }

    /** How far below its loudest 10 ms a sound has fallen where its final fade begins, at
        least (dB): the fade only takes what is left of the sound to silence. */
    static constexpr double tailFloorDb = -45.0;

    /** The final fade of a sound that sounds for `frames`: its last 20 ms, or its last
        eighth when it is shorter than 160 ms. */
    static int finalFadeFrames (int frames, double rate)   { return std::min ((int) std::lround (0.02 * rate), frames / 8); }

    /** Soft saturation normalised so that drive changes the colour but not the peak. */
    static double saturate (double x, double drive)  { return std::tanh (x * drive) / std::tanh (drive); }
};

} // namespace samplegen
