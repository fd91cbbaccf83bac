#pragma once

#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace samplegen
{

//==============================================================================
/**
    A state-variable filter (trapezoidal integrators) whose cutoff may change on
    every sample without zipper noise or blowing up: the sweeping filter of the
    synth voices and the moving formants of the crowd.
*/
class Svf
{
public:
    struct Outputs { double low, band, high; };

    explicit Svf (double rate) : sampleRate (rate) {}

    void set (double cutoff, double q)
    {
        cutoff = std::clamp (cutoff, 20.0, 0.45 * sampleRate);
        g = std::tan (Dsp::pi * cutoff / sampleRate);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
    }

    Outputs process (double x) noexcept
    {
        const auto v3 = x - ic2;
        const auto v1 = a1 * ic1 + g * a1 * v3;
        const auto v2 = ic2 + g * v1;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return { v2, v1, x - k * v1 - v2 };
    }

private:
    double sampleRate;
    double g = 0.1, k = 1.0, a1 = 1.0;
    double ic1 = 0, ic2 = 0;
};

} // namespace samplegen
