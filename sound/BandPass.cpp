/*
 * Builds one biquad whose numerator and denominator differ only in how alpha is scaled, by A above
 * and 1 / A below.
 */
#include "sound/BandPass.h"

#include <cmath>

juce::IIRCoefficients makeBandPass (double sampleRate, double centreFrequency, double q, double gainFactor) noexcept
{
    // At 0 Hz alpha would be zero and the band would vanish.
    const auto w = juce::MathConstants<double>::twoPi * juce::jmax (centreFrequency, 2.0) / sampleRate;
    const auto alpha = std::sin (w) / (2.0 * q);
    const auto a = juce::jmax (0.0, gainFactor);
    const auto cosw = std::cos (w);

    // The six-value constructor normalises by a0.
    return juce::IIRCoefficients (1.0 + alpha * a, -2.0 * cosw, 1.0 - alpha * a,
                                  1.0 + alpha / a, -2.0 * cosw, 1.0 - alpha / a);
}
