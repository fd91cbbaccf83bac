#pragma once

#include "Dsp.h"

#include <cmath>

namespace samplegen
{

//==============================================================================
/**
    A band-limited (polyBLEP) sawtooth and pulse oscillator for the synth voices;
    the frequency may change from sample to sample.
*/
class Oscillator
{
public:
    explicit Oscillator (double rate, double startPhase = 0.0) : sampleRate (rate), phase (startPhase) {}

    /** The next sawtooth sample, -1 to 1. */
    double saw (double frequency) noexcept
    {
        const auto dt = frequency / sampleRate;
        const auto value = 2.0 * phase - 1.0 - blep (phase, dt);
        advance (dt);
        return value;
    }

    /** The next pulse sample, -1 to 1, high for `width` of the cycle. */
    double pulse (double frequency, double width = 0.5) noexcept
    {
        const auto dt = frequency / sampleRate;
        auto value = phase < width ? 1.0 : -1.0;
        value += blep (phase, dt);
        auto shifted = phase - width;
        if (shifted < 0.0) shifted += 1.0;
        value -= blep (shifted, dt);
        advance (dt);
        return value;
    }

    /** The next sine sample. */
    double sine (double frequency) noexcept
    {
        const auto value = std::sin (Dsp::twoPi * phase);
        advance (frequency / sampleRate);
        return value;
    }

private:
    static double blep (double t, double dt) noexcept
    {
        if (t < dt)
        {
            t /= dt;
            return t + t - t * t - 1.0;
        }

        if (t > 1.0 - dt)
        {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }

        return 0.0;
    }

    void advance (double dt) noexcept
    {
        phase += dt;
        phase -= std::floor (phase);
    }

    double sampleRate;
    double phase;
};

} // namespace samplegen
