#include "sound/OctaveLevels.h"

#include <cmath>
#include <complex>

OctaveLevels::OctaveLevels (double sampleRate)
    : memory (1.0 - std::exp (-1.0 / (memorySeconds * sampleRate)))
{
    // Band-pass sections with unity gain at the octave's centre; two of them, Q 1 each,
    // pass about an octave between their half-power points.
    static_assert (numOctaves % 2 == 0, "octaves go two to a register");

    for (int i = 0; i < numOctaves; ++i)
    {
        const auto w = juce::MathConstants<double>::twoPi * centre (i) / sampleRate;
        const auto alpha = std::sin (w) / 2.0;
        const auto a0 = 1.0 + alpha;

        lane (b0, i) = alpha / a0;
        lane (a1, i) = -2.0 * std::cos (w) / a0;
        lane (a2, i) = (1.0 - alpha) / a0;
        weights[(size_t) i] = loudnessWeight (i);
    }
}

double OctaveLevels::loudnessWeight (int index) noexcept
{
    // The two stages of the K-weighting as the standard describes them, in the analogue
    // domain: their gains at a frequency, squared.
    const auto power = [] (double hz)
    {
        using Complex = std::complex<double>;

        const auto stage = [hz] (double f0, double q, double high, double middle, double low)
        {
            const Complex s (0.0, hz / f0);
            return std::norm ((high * s * s + middle * s / q + low) / (s * s + s / q + 1.0));
        };

        const auto shelf = juce::Decibels::decibelsToGain (3.999843853973347);
        return stage (1681.974450955533, 0.7071752369554196, shelf, std::pow (shelf, 0.4996667741545416), 1.0)
             * stage (38.13547087602444, 0.5003270373238773, 1.0, 0.0, 0.0);
    };

    constexpr int points = 16;
    const auto low = centre (index) / juce::MathConstants<double>::sqrt2;
    double sum = 0.0;

    for (int i = 0; i < points; ++i)
        sum += power (low * std::pow (2.0, (i + 0.5) / points));

    return sum / points;
}

void OctaveLevels::reset() noexcept
{
    in1 = in2 = 0.0;

    for (auto* lanes : { &mid1, &mid2, &out1, &out2, &meanSquares })
        lanes->fill (Pair {});
}

void OctaveLevels::process (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        double x = 0.0;

        for (int c = 0; c < numChannels; ++c)
            if (channels[c] != nullptr)
                x += channels[c][i];

        x /= numChannels;
        const auto change = x - in2;
        in2 = in1;
        in1 = x;

        // Two octaves at a time, each computing exactly what a section of its own would.
        for (size_t k = 0; k < numPairs; ++k)
        {
            const auto mid = b0[k] * change - a1[k] * mid1[k] - a2[k] * mid2[k];
            const auto y = b0[k] * (mid - mid2[k]) - a1[k] * out1[k] - a2[k] * out2[k];
            mid2[k] = mid1[k];
            mid1[k] = mid;
            out2[k] = out1[k];
            out1[k] = y;
            meanSquares[k] += (y * y - meanSquares[k]) * memory;
        }
    }

    // Silence decays towards denormal numbers, which cost time; a sample that was not a
    // number would stay in the mean for ever.
    if (! std::isfinite (in1 + in2))
        in1 = in2 = 0.0;

    for (int k = 0; k < numOctaves; ++k)
    {
        auto& m1 = lane (mid1, k);
        auto& m2 = lane (mid2, k);
        auto& o1 = lane (out1, k);
        auto& o2 = lane (out2, k);
        auto& meanSquare = lane (meanSquares, k);

        if (! std::isfinite (m1 + m2 + o1 + o2))
            m1 = m2 = o1 = o2 = 0.0;

        if (std::abs (m1) < 1.0e-20 && std::abs (m2) < 1.0e-20)
            m1 = m2 = 0.0;

        if (std::abs (o1) < 1.0e-20 && std::abs (o2) < 1.0e-20)
            o1 = o2 = 0.0;

        if (! std::isfinite (meanSquare) || meanSquare < 1.0e-30)
            meanSquare = 0.0;
    }
}
