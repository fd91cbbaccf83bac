/*
 * Reduces a sound to single figures: levels, offset, decay and spectral balance. Loudness, peak,
 * offset and tail work on the channels directly, while the decay and spectral figures first
 * average them to mono. The spectral ones also cut the sound to a stretch after its onset and
 * share one Fourier transform, then read its bins. Nothing is kept between calls.
 */
#include "Measure.h"

#include "Biquad.h"
#include "Dsp.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace samplegen
{

namespace
{
/** The two stages of the K-weighting, designed for any rate from their analogue
    prototypes (the shelf that models the head, then the low cut). */
struct KWeighting
{
    explicit KWeighting (double rate)
        : shelf (Biquad::Type::highShelf, rate, 1681.974450955533, 0.7071752369554196, 3.999843853973347),
          lowCut (Biquad::Type::highPass, rate, 38.13547087602444, 0.5003270373238773)
    {
    }

    double process (double x) noexcept { return lowCut.process (shelf.process (x)); }

    Biquad shelf, lowCut;
};

// The first sample above 5 % of the peak. The comparison is strict, so silence never passes it and
// gives 0, as does an empty sound.
int onsetOf (const std::vector<double>& x)
{
    double peak = 0.0;

    for (auto v : x)
        peak = std::max (peak, std::abs (v));

    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs (x[i]) > 0.05 * peak)
            return (int) i;

    return 0;
}

// May return fewer samples than asked for when the sound ends early, and none for an empty sound.
std::vector<double> firstAfterOnset (const Audio& audio, double seconds)
{
    const auto m = Measure::mono (audio);
    const auto start = onsetOf (m);
    const auto n = std::min ((int) m.size() - start, (int) (seconds * audio.getSampleRate()));
    return std::vector<double> (m.begin() + start, m.begin() + start + std::max (0, n));
}

// Takes power, not amplitude. Zero power gives -200 instead of minus infinity, so differences of
// two results stay finite.
double db (double power) { return power > 0.0 ? 10.0 * std::log10 (power) : -200.0; }
} // namespace

//==============================================================================
std::vector<double> Measure::mono (const Audio& audio)
{
    std::vector<double> m ((size_t) audio.getNumFrames(), 0.0);

    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (size_t i = 0; i < m.size(); ++i)
            m[i] += audio[c][i] / audio.getNumChannels();

    return m;
}

double Measure::loudness (const Audio& audio)
{
    const auto rate = audio.getSampleRate();
    const auto frames = audio.getNumFrames();
    const auto fadeIn = 0.005 * rate;
    std::vector<double> power ((size_t) frames, 0.0);

    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        // Each channel needs its own filter, or the end of one channel would ring into the start
        // of the next.
        KWeighting k (rate);

        for (int i = 0; i < frames; ++i)
        {
            const auto v = k.process (audio[c][(size_t) i] * std::min (1.0, i / fadeIn));
            power[(size_t) i] += v * v;
        }
    }

    // A mono file sounds from both speakers.
    const auto listenerChannels = audio.getNumChannels() == 1 ? 2.0 : 1.0;
    const auto window = (int) std::lround (0.4 * rate);
    double sum = 0.0, loudest = 0.0;

    for (int i = 0; i < frames; ++i)
    {
        sum += power[(size_t) i];

        // The sum slides: each frame enters once and leaves one window later, 17640 frames at
        // 44100 Hz.
        if (i >= window)
            sum -= power[(size_t) (i - window)];

        loudest = std::max (loudest, sum);
    }

    // The divisor is the full window even for shorter sounds, so a steady 200 ms sound reads about
    // 3 dB below the same level held for 400 ms.
    return -0.691 + db (listenerChannels * loudest / window);
}

double Measure::peakDb (const Audio& audio)
{
    // The peak is an amplitude, so doubling turns 10 log into 20 log: 0.5 gives about -6 dB.
    return 2.0 * db (audio.peak());
}

double Measure::dc (const Audio& audio)
{
    double worst = 0.0;

    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        double sum = 0.0;

        for (auto v : audio[c])
            sum += v;

        worst = std::max (worst, std::abs (sum / std::max (1, audio.getNumFrames())));
    }

    return worst;
}

double Measure::tailDb (const Audio& audio)
{
    const auto frames = audio.getNumFrames();
    const auto n = std::min (frames, (int) (0.01 * audio.getSampleRate()));
    double sum = 0.0;

    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = frames - n; i < frames; ++i)
            sum += audio[c][(size_t) i] * audio[c][(size_t) i];

    return db (sum / std::max (1, n * audio.getNumChannels()));
}

double Measure::decayAfterSixteenthDb (const Audio& audio)
{
    const auto m = mono (audio);
    const auto rate = audio.getSampleRate();
    const auto window = std::max (1, (int) (0.01 * rate));
    // The same musical time at any rate: 7384 frames at 48000 Hz.
    const auto sixteenth = (int) std::lround (6784.0 * rate / 44100.0);

    // Mean square of each 10 ms window, by its start.
    std::vector<double> ms (m.size() + 1, 0.0);

    // Running energy: ms[i] is the sum of the first i squares, so a window's energy is one
    // subtraction. That keeps the search over every start below linear in the sound's length.
    for (size_t i = 0; i < m.size(); ++i)
        ms[i + 1] = ms[i] + m[i] * m[i];

    const auto windowAt = [&] (int start)
    {
        // A window that would run past the end is moved back to stay full length.
        start = std::clamp (start, 0, std::max (0, (int) m.size() - window));
        const auto end = std::min ((int) m.size(), start + window);
        return (ms[(size_t) end] - ms[(size_t) start]) / window;
    };

    int loudest = 0;

    for (int s = 0; s + window <= (int) m.size(); ++s)
        if (windowAt (s) > windowAt (loudest))
            loudest = s;

    // A sixteenth that falls beyond the end counts as silence, at -200 dB, so a sound peaking at
    // -10 dB then reads 190.
    const auto later = loudest + sixteenth < (int) m.size() ? windowAt (loudest + sixteenth) : 0.0;
    return db (windowAt (loudest)) - db (later);
}

std::vector<double> Measure::powerSpectrum (const std::vector<double>& samples, int minSize)
{
    size_t size = 1;

    // The smallest power of two that holds both the samples and minSize: 13230 samples give 16384.
    while (size < samples.size() || size < (size_t) minSize)
        size *= 2;

    std::vector<std::complex<double>> x (size);

    for (size_t i = 0; i < samples.size(); ++i)
        x[i] = samples[i] * (0.5 - 0.5 * std::cos (Dsp::twoPi * (double) i / (double) samples.size()));

    // Iterative radix-2 transform.
    for (size_t i = 1, j = 0; i < size; ++i)
    {
        // Puts the input in bit-reversed order, which the in-place butterflies below need. j
        // counts with its bits mirrored: for size 8 it runs 4, 2, 6 as i runs 1, 2, 3. Swapping
        // only when i < j keeps a pair from being swapped back.
        auto bit = size >> 1;

        for (; j & bit; bit >>= 1)
            j ^= bit;

        j ^= bit;

        if (i < j)
            std::swap (x[i], x[j]);
    }

    // Joins neighbouring transforms of half the length into one of len, until a single one spans
    // the array.
    for (size_t len = 2; len <= size; len <<= 1)
    {
        const auto step = std::polar (1.0, -Dsp::twoPi / (double) len);

        for (size_t i = 0; i < size; i += len)
        {
            std::complex<double> w (1.0, 0.0);

            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = x[i + k], v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }

    // The input is real, so the bins above size / 2 only mirror those below.
    std::vector<double> power (size / 2 + 1);

    for (size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm (x[k]);

    return power;
}

double Measure::centroidHz (const Audio& audio)
{
    const auto spectrum = powerSpectrum (firstAfterOnset (audio, 0.3));
    const auto binHz = audio.getSampleRate() / (double) (2 * (spectrum.size() - 1));
    double sum = 0.0, weighted = 0.0;

    // Bin 0 is skipped so that a constant offset does not pull the mean down. An empty sound has
    // no other bin and returns 0.
    for (size_t k = 1; k < spectrum.size(); ++k)
    {
        const auto magnitude = std::sqrt (spectrum[k]);
        sum += magnitude;
        weighted += magnitude * (double) k * binHz;
    }

    return sum > 0.0 ? weighted / sum : 0.0;
}

double Measure::shareAbove (const Audio& audio, double hz)
{
    const auto spectrum = powerSpectrum (firstAfterOnset (audio, 0.3));
    const auto binHz = audio.getSampleRate() / (double) (2 * (spectrum.size() - 1));
    double sum = 0.0, above = 0.0;

    for (size_t k = 1; k < spectrum.size(); ++k)
    {
        sum += spectrum[k];

        if ((double) k * binHz >= hz)
            above += spectrum[k];
    }

    return sum > 0.0 ? above / sum : 0.0;
}

double Measure::strongestHz (const Audio& audio, double lowHz, double highHz, double seconds)
{
    const auto spectrum = powerSpectrum (firstAfterOnset (audio, seconds), 1 << 16);
    const auto binHz = audio.getSampleRate() / (double) (2 * (spectrum.size() - 1));
    size_t best = 0;

    // Starts at bin 1 or later and stops before the last, so the peak has a neighbour on both
    // sides for the parabola. Until a bin is chosen, best is 0.
    for (auto k = (size_t) std::max (1.0, lowHz / binHz); k < spectrum.size() - 1 && (double) k * binHz <= highHz; ++k)
        if (best == 0 || spectrum[k] > spectrum[best])
            best = k;

    if (best == 0)
        return 0.0;

    // Parabola through the log power of the peak bin and its neighbours.
    const auto a = std::log (spectrum[best - 1] + 1e-300), b = std::log (spectrum[best] + 1e-300), c = std::log (spectrum[best + 1] + 1e-300);
    // In bins, towards the stronger neighbour: logs of 1, 3 and 2 give 1/6. Three equal values
    // divide zero by zero, and the next line then uses the bin itself.
    const auto offset = 0.5 * (a - c) / (a - 2.0 * b + c);
    return ((double) best + (std::isfinite (offset) ? offset : 0.0)) * binHz;
}

} // namespace samplegen
