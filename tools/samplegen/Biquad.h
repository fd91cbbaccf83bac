/*
 * Turns a shape, a frequency, a Q and a gain into five coefficients on construction, then filters
 * one sample per call of process. Two state values persist between calls, so samples must arrive
 * in order and each signal needs an instance of its own. Nothing clears that state, so a fresh
 * stroke takes a fresh object.
 */
#pragma once

#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace samplegen
{

//==============================================================================
/**
    A second-order filter with fixed settings (the usual cookbook shapes), run in
    transposed direct form II in double precision.
*/
class Biquad
{
public:
    enum class Type { lowPass, highPass, bandPass, peak, lowShelf, highShelf };

    Biquad() = default;

    Biquad (Type type, double sampleRate, double frequency, double q, double gainDb = 0.0)
    {
        // The ceiling keeps w below pi, where sin (w), and so alpha, stays positive for a positive
        // q; at 48000 Hz it is 21600 Hz.
        frequency = std::clamp (frequency, 10.0, 0.45 * sampleRate);
        const auto w = Dsp::twoPi * frequency / sampleRate;
        const auto cw = std::cos (w), sw = std::sin (w);
        const auto alpha = sw / (2.0 * q);
        // Square root of the linear gain: peak reaches a * a at its centre, so 5 dB gives a = 1.33
        // and a gain of 1.78. The three pass shapes ignore it.
        const auto a = std::pow (10.0, gainDb / 40.0);
        double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;

        switch (type)
        {
            case Type::lowPass:  b0 = (1 - cw) / 2; b1 = 1 - cw;    b2 = b0;    a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha; break;
            case Type::highPass: b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = b0;    a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha; break;
            case Type::bandPass: b0 = alpha;        b1 = 0;         b2 = -alpha; a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha; break;
            case Type::peak:
                b0 = 1 + alpha * a; b1 = -2 * cw; b2 = 1 - alpha * a;
                a0 = 1 + alpha / a; a1 = -2 * cw; a2 = 1 - alpha / a;
                break;
            case Type::lowShelf:
            {
                const auto s = 2 * std::sqrt (a) * alpha;
                b0 = a * ((a + 1) - (a - 1) * cw + s); b1 = 2 * a * ((a - 1) - (a + 1) * cw); b2 = a * ((a + 1) - (a - 1) * cw - s);
                a0 = (a + 1) + (a - 1) * cw + s;       a1 = -2 * ((a - 1) + (a + 1) * cw);    a2 = (a + 1) + (a - 1) * cw - s;
                break;
            }
            case Type::highShelf:
            {
                const auto s = 2 * std::sqrt (a) * alpha;
                b0 = a * ((a + 1) + (a - 1) * cw + s); b1 = -2 * a * ((a - 1) + (a + 1) * cw); b2 = a * ((a + 1) + (a - 1) * cw - s);
                a0 = (a + 1) - (a - 1) * cw + s;       a1 = 2 * ((a - 1) - (a + 1) * cw);      a2 = (a + 1) - (a - 1) * cw - s;
                break;
            }
        }

        c0 = b0 / a0; c1 = b1 / a0; c2 = b2 / a0; d1 = a1 / a0; d2 = a2 / a0;
    }

    double process (double x) noexcept
    {
        const auto y = c0 * x + z1;
        // This line needs the old z2, so z1 must be updated before z2.
        z1 = c1 * x - d1 * y + z2;
        z2 = c2 * x - d2 * y;
        return y;
    }

private:
    // These defaults make a default-constructed filter pass its input through unchanged.
    double c0 = 1, c1 = 0, c2 = 0, d1 = 0, d2 = 0;
    double z1 = 0, z2 = 0;
};

} // namespace samplegen
