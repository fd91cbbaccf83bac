/*
 * Measures one channel of rendered audio straight from its samples and keeps no state between
 * calls. Pitch comes from the time between rising zero crossings, while the spectrum peak is found
 * by running the single-frequency measurement once per step over the same samples. The caller must
 * pass a stretch that lies inside the buffer.
 */
#include "SignalMeasure.h"

#include <cmath>

std::vector<SignalMeasure::Onset> SignalMeasure::nonZeroSamples (const juce::AudioBuffer<float>& buffer, int channel)
{
    std::vector<Onset> found;
    const auto* data = buffer.getReadPointer (channel);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (data[i] != 0.0f)
            found.push_back ({ i, data[i] });

    return found;
}

double SignalMeasure::frequency (const juce::AudioBuffer<float>& buffer, int channel, int start, int length, double sampleRate)
{
    const auto* data = buffer.getReadPointer (channel, start);
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (int i = 1; i < length; ++i)
    {
        if (data[i - 1] < 0.0f && data[i] >= 0.0f)
        {
            // The straight line between the two samples gives the fraction: -0.25 followed by 0.75
            // crosses at i - 1 + 0.25.
            const auto t = (i - 1) + (double) data[i - 1] / ((double) data[i - 1] - (double) data[i]);

            if (crossings++ == 0)
                first = t;

            last = t;
        }
    }

    // One crossing spans no period, and last - first would be 0.
    if (crossings < 2)
        return 0.0;

    // Three crossings span two periods: 200 samples from first to last at 44100 Hz give 441 Hz.
    return (crossings - 1) * sampleRate / (last - first);
}

float SignalMeasure::rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    return buffer.getRMSLevel (channel, start, length);
}

double SignalMeasure::magnitudeAt (const juce::AudioBuffer<float>& buffer, int channel, int start, int length,
                                   double frequency, double sampleRate)
{
    const auto* data = buffer.getReadPointer (channel, start);
    const auto coefficient = 2.0 * std::cos (juce::MathConstants<double>::twoPi * frequency / sampleRate);
    double s1 = 0.0, s2 = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const auto s0 = data[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }

    // Rounding can push a power near zero below it, which the square root could not take. The
    // result grows with length; it is not an amplitude.
    return std::sqrt (juce::jmax (0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2));
}

double SignalMeasure::spectrumPeak (const juce::AudioBuffer<float>& buffer, int channel, int start, int length,
                                    double lowest, double highest, double step, double sampleRate)
{
    // Below any magnitude, so the first step is taken; on a tie the lower frequency stays.
    double best = lowest, largest = -1.0;

    for (auto f = lowest; f <= highest; f += step)
    {
        if (const auto m = magnitudeAt (buffer, channel, start, length, f, sampleRate); m > largest)
        {
            largest = m;
            best = f;
        }
    }

    return best;
}
