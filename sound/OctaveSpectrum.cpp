#include "sound/OctaveSpectrum.h"

#include <cmath>
#include <complex>

OctaveSpectrum::OctaveSpectrum (double sampleRate)
    : memory (1.0 - std::exp (-1.0 / (memorySeconds * sampleRate)))
{
    // Band-pass sections with unity gain at the octave's centre; two of them, Q 1 each,
    // pass about an octave between their half-power points.
    for (int i = 0; i < numOctaves; ++i)
    {
        const auto w = juce::MathConstants<double>::twoPi * centre (i) / sampleRate;
        const auto alpha = std::sin (w) / 2.0;
        const auto a0 = 1.0 + alpha;

        for (auto& section : octaves[(size_t) i].sections)
        {
            section.b0 = alpha / a0;
            section.a1 = -2.0 * std::cos (w) / a0;
            section.a2 = (1.0 - alpha) / a0;
        }
    }
}

double OctaveSpectrum::loudnessWeight (int index) noexcept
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

void OctaveSpectrum::reset() noexcept
{
    for (auto& o : octaves)
    {
        for (auto& section : o.sections)
            section.x1 = section.x2 = section.y1 = section.y2 = 0.0;

        o.meanSquare = 0.0;
    }
}

void OctaveSpectrum::process (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        double mid = 0.0;

        for (int c = 0; c < numChannels; ++c)
            if (channels[c] != nullptr)
                mid += channels[c][i];

        mid /= numChannels;

        for (auto& o : octaves)
        {
            const auto y = o.sections[1].process (o.sections[0].process (mid));
            o.meanSquare += (y * y - o.meanSquare) * memory;
        }
    }

    // Silence decays towards denormal numbers, which cost time; a sample that was not a
    // number would stay in the mean for ever.
    for (auto& o : octaves)
    {
        for (auto& section : o.sections)
        {
            if (! std::isfinite (section.x1 + section.x2 + section.y1 + section.y2))
                section.x1 = section.x2 = section.y1 = section.y2 = 0.0;

            if (std::abs (section.y1) < 1.0e-20 && std::abs (section.y2) < 1.0e-20)
                section.y1 = section.y2 = 0.0;
        }

        if (! std::isfinite (o.meanSquare) || o.meanSquare < 1.0e-30)
            o.meanSquare = 0.0;
    }
}
