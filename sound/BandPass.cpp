#include "sound/BandPass.h"

#include <cmath>
#include <complex>

juce::IIRCoefficients makeBandPass (double sampleRate, double centreFrequency, double q, double gainFactor) noexcept
{
    const auto w = juce::MathConstants<double>::twoPi * juce::jmax (centreFrequency, 2.0) / sampleRate;
    const auto alpha = std::sin (w) / (2.0 * q);
    const auto a = juce::jmax (0.0, gainFactor);
    const auto cosw = std::cos (w);

    // The six-value constructor normalises by a0.
    return juce::IIRCoefficients (1.0 + alpha * a, -2.0 * cosw, 1.0 - alpha * a,
                                  1.0 + alpha / a, -2.0 * cosw, 1.0 - alpha / a);
}

double bandLevelGain (const juce::IIRCoefficients& band, double sampleRate) noexcept
{
    // Fifty points an octave: the narrowest band (Q 7.5) spans about ten of them.
    constexpr int points = 500;
    constexpr double lowest = 20.0;
    const auto highest = juce::jmin (20000.0, 0.5 * sampleRate);
    const auto* k = band.coefficients;
    double power = 0.0;

    for (int i = 0; i < points; ++i)
    {
        const auto hz = lowest * std::pow (highest / lowest, (i + 0.5) / points);
        const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / sampleRate);
        power += std::norm (((double) k[0] + (double) k[1] * z + (double) k[2] * z * z)
                            / (1.0 + (double) k[3] * z + (double) k[4] * z * z));
    }

    power /= points;
    return std::isfinite (power) && power > 1.0 ? 1.0 / std::sqrt (power) : 1.0;
}
