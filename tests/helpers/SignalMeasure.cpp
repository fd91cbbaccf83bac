/*
 * Reduces rendered audio or a mono mix to numbers that tests can compare: sample positions, pitch,
 * levels and spectral balance. The measurements keep no state between calls. loudness runs each
 * channel through two filter sections built for the given rate; centroidHz and shareAbove work on
 * the bins from magnitudes, while spectrumPeak scans frequencies with magnitudeAt.
 */
#include "helpers/SignalMeasure.h"

#include "Measure.h"

#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;

/** A second-order section in direct form I, double precision. */
struct Section
{
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double process (double x) noexcept
    {
        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }
};

/** BS.1770's two stages, from the standard's analogue description by the bilinear
    transform, so that they hold at 22050 Hz as at 48000 Hz. */
Section headShelf (double rate)
{
    const auto f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent pre-warps the corner frequency, so the bilinear transform keeps it at f0
    // whatever the rate; f0 must stay below rate / 2.
    const auto k = std::tan (pi * f0 / rate);
    const auto vh = std::pow (10.0, gainDb / 20.0), vb = std::pow (vh, 0.4996667741545416);
    const auto a0 = 1.0 + k / q + k * k;
    return { (vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
}

Section lowCut (double rate)
{
    const auto f0 = 38.13547087602444, q = 0.5003270373238773;
    const auto k = std::tan (pi * f0 / rate);
    const auto a0 = 1.0 + k / q + k * k;
    // The numerator 1, -2, 1 sums to zero, so a constant input dies away. Unlike the shelf's, it
    // is not divided by a0.
    return { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
}
} // namespace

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
        // A sample of exactly 0 counts as already risen, so -1, 0, 1 is one crossing, not two.
        if (data[i - 1] < 0.0f && data[i] >= 0.0f)
        {
            // Where the straight line between the two samples meets zero: from -1 to 3 that is a
            // quarter of the way, at i - 1 + 0.25.
            const auto t = (i - 1) + (double) data[i - 1] / ((double) data[i - 1] - (double) data[i]);

            if (crossings++ == 0)
                first = t;

            last = t;
        }
    }

    if (crossings < 2)
        return 0.0;

    // n crossings enclose n - 1 periods: 11 crossings spread over 1000 samples at 44100 Hz give 10
    // * 44100 / 1000 = 441 Hz.
    return (crossings - 1) * sampleRate / (last - first);
}

float SignalMeasure::rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    return buffer.getRMSLevel (channel, start, length);
}

double SignalMeasure::loudness (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const auto n = buffer.getNumSamples();
    std::vector<double> power ((size_t) n, 0.0);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        // Fresh sections for each channel, since a section carries the past samples of the signal
        // it filters.
        auto shelf = headShelf (sampleRate);
        auto cut = lowCut (sampleRate);

        for (int i = 0; i < n; ++i)
        {
            const auto fadeIn = std::min (1.0, i / (0.005 * sampleRate));
            const auto k = cut.process (shelf.process (buffer.getSample (c, i) * fadeIn));
            power[(size_t) i] += k * k * (buffer.getNumChannels() == 1 ? 2.0 : 1.0);
        }
    }

    const auto window = (int) std::lround (0.4 * sampleRate);
    double sum = 0.0, loudest = 0.0;

    for (int i = 0; i < n; ++i)
    {
        sum += power[(size_t) i] - (i >= window ? power[(size_t) (i - window)] : 0.0);
        loudest = std::max (loudest, sum);
    }

    // A buffer shorter than the window is still divided by the whole window, as if silence
    // followed it. The floor turns silence into about -200.7 instead of minus infinity.
    return -0.691 + 10.0 * std::log10 (std::max (loudest / window, 1.0e-20));
}

std::vector<double> SignalMeasure::envelopeDb (const std::vector<double>& mono, int window, int hop)
{
    std::vector<double> env;

    // Only whole windows count: 8 samples with window 4 and hop 2 give windows at 0, 2 and 4, and
    // a take shorter than one window gives an empty result. hop must be above 0 for the loop to
    // advance.
    for (size_t start = 0; start + (size_t) window <= mono.size(); start += (size_t) hop)
    {
        double sum = 0.0;

        for (size_t i = start; i < start + (size_t) window; ++i)
            sum += mono[i] * mono[i];

        env.push_back (10.0 * std::log10 (std::max (sum / window, 1.0e-20)));
    }

    return env;
}

std::vector<double> SignalMeasure::magnitudes (const std::vector<double>& mono, int start, int length)
{
    // The stretch, silent past the end of the take, through the generator's transform.
    std::vector<double> stretch ((size_t) length, 0.0);

    for (int i = 0; i < length && start + i < (int) mono.size(); ++i)
        stretch[(size_t) i] = mono[(size_t) (start + i)];

    auto result = samplegen::Measure::powerSpectrum (stretch);

    for (auto& bin : result)
        bin = std::sqrt (bin);

    return result;
}

double SignalMeasure::centroidHz (const std::vector<double>& mono, int start, int length, double sampleRate)
{
    const auto m = magnitudes (mono, start, length);
    const auto binHz = sampleRate / (2.0 * (double) (m.size() - 1));
    double sum = 0.0, weighted = 0.0;

    // Starts past bin 0, which holds the constant offset. With 513 bins at 44100 Hz, bin k stands
    // for about k * 43.07 Hz.
    for (size_t k = 1; k < m.size(); ++k)
    {
        sum += m[k];
        weighted += m[k] * (double) k * binHz;
    }

    return weighted / sum;
}

double SignalMeasure::shareAbove (const std::vector<double>& mono, int start, int length, double sampleRate, double hz)
{
    const auto m = magnitudes (mono, start, length);
    const auto binHz = sampleRate / (2.0 * (double) (m.size() - 1));
    double sum = 0.0, above = 0.0;

    for (size_t k = 1; k < m.size(); ++k)
    {
        sum += m[k] * m[k];
        above += (double) k * binHz >= hz ? m[k] * m[k] : 0.0;
    }

    return above / sum;
}

double SignalMeasure::magnitudeAt (const juce::AudioBuffer<float>& buffer, int channel, int start, int length,
                                   double frequency, double sampleRate)
{
    const auto* data = buffer.getReadPointer (channel, start);
    const auto coefficient = 2.0 * std::cos (juce::MathConstants<double>::twoPi * frequency / sampleRate);
    double s1 = 0.0, s2 = 0.0;

    for (int i = 0; i < length; ++i)
    {
        // Goertzel's recurrence, a resonator tuned to `frequency`; its last two states are enough
        // to give the magnitude.
        const auto s0 = data[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }

    // Rounding can leave a tiny negative power, whose square root would be NaN. The result is not
    // scaled by `length`, so it grows with the stretch measured.
    return std::sqrt (juce::jmax (0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2));
}

double SignalMeasure::spectrumPeak (const juce::AudioBuffer<float>& buffer, int channel, int start, int length,
                                    double lowest, double highest, double step, double sampleRate)
{
    double best = lowest, largest = -1.0;

    for (auto f = lowest; f <= highest; f += step)
    {
        // The strict comparison keeps the lowest of equal peaks, and starting from -1 makes a
        // silent stretch return `lowest`.
        if (const auto m = magnitudeAt (buffer, channel, start, length, f, sampleRate); m > largest)
        {
            largest = m;
            best = f;
        }
    }

    return best;
}
