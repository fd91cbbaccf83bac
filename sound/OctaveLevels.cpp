#include "sound/OctaveLevels.h"

#include <cmath>
#include <complex>
#include <cstring>

namespace
{
// The half-band split's allpass coefficients, found by a minimax fit: 36.2 dB of stopband
// from 0.3 of the split's rate up. The branch of each pair's second sample has a0, the
// branch of its first (the one a sample later in time) a1.
constexpr float a0 = 0.236471f;
constexpr float a1 = 0.714542f;
} // namespace

OctaveLevels::OctaveLevels (double sampleRate)
{
    for (int octave = 0; octave < numOctaves; ++octave)
    {
        // A sharp octave's split hands out one square for every 2^(level + 1) samples.
        const auto level = numOctaves - 1 - octave;
        const auto samplesPerSquare = (double) (2 << level);
        memory[(size_t) octave] = 1.0 - std::exp (-samplesPerSquare / (memorySeconds * sampleRate));
        weights[(size_t) octave] = loudnessWeight (octave);
    }

    // Each octave's band-pass: two sections, Q 1 each, with unity gain at the octave's
    // centre; over a sharp octave it lets through its mean power gain there, taken over
    // points spaced alike in pitch, as music spreads its power.
    constexpr int points = 32;

    for (int i = 0; i < numOctaves; ++i)
    {
        const auto w = juce::MathConstants<double>::twoPi * centre (i) / sampleRate;
        const auto alpha = std::sin (w) / 2.0;
        const auto a0 = 1.0 + alpha;
        const auto b0 = alpha / a0, a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;

        for (int j = 0; j < numOctaves; ++j)
        {
            const auto low = sharpEdge (j, sampleRate);
            double sum = 0.0;

            for (int p = 0; p < points; ++p)
            {
                const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * low * std::pow (2.0, (p + 0.5) / points) / sampleRate);
                sum += juce::square (std::norm (b0 * (1.0 - z * z) / (1.0 + a1 * z + a2 * z * z)));
            }

            hears[(size_t) i][(size_t) j] = sum / points;
        }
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
    splits.fill ({});
    meanSquares.fill (0.0);
    powers.fill (0.0);
}

void OctaveLevels::process (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0)
        return;

    const auto share = 1.0f / (float) numChannels;

    for (int done = 0; done < numSamples;)
    {
        const auto part = juce::jmin (maxPart, numSamples - done);
        auto* mid = work.data() + 1;
        bool any = false;

        for (int c = 0; c < numChannels; ++c)
        {
            if (channels[c] == nullptr)
                continue;

            if (any)
                juce::FloatVectorOperations::addWithMultiply (mid, channels[c] + done, share, part);
            else
                juce::FloatVectorOperations::copyWithMultiply (mid, channels[c] + done, share, part);

            any = true;
        }

        if (! any)
            juce::FloatVectorOperations::clear (mid, part);

        analyse (part);
        done += part;
    }

    hearThroughBandPasses();
}

void OctaveLevels::hearThroughBandPasses() noexcept
{
    for (size_t i = 0; i < powers.size(); ++i)
    {
        double sum = 0.0;

        for (size_t j = 0; j < meanSquares.size(); ++j)
            sum += hears[i][j] * meanSquares[j];

        powers[i] = sum;
    }
}

void OctaveLevels::analyse (int numSamples) noexcept
{
    auto count = numSamples;

    for (int level = 0; level < numOctaves; ++level)
    {
        auto& split = splits[(size_t) level];
        auto* in = work.data() + 1;

        // A sample left over from the last part pairs with this part's first.
        if (split.isWaiting)
        {
            --in;
            in[0] = split.waiting;
            ++count;
        }

        const auto pairs = count / 2;
        split.isWaiting = (count % 2) != 0;

        if (split.isWaiting)
            split.waiting = in[count - 1];

        // Both branches side by side: a pair's first sample in lane 0, its second in lane 1.
        const Floats coefficients { a1, a0 };
        auto last = split.in, sent = split.out;
        Floats squares {};

        // The lower half goes back into `work` from slot 1 on, never ahead of what is read.
        for (int k = 0; k < pairs; ++k)
        {
            Floats pair;
            std::memcpy (&pair, in + 2 * k, sizeof (pair));
            const auto out = coefficients * (pair - sent) + last;
            last = pair;
            sent = out;

            // Lane 0 of the sum is the lower half, twice; the difference is the upper
            // half, twice, in either lane.
            const auto swapped = __builtin_shufflevector (out, out, 1, 0);
            const auto upper = out - swapped;
            squares += upper * upper;
            work[(size_t) k + 1] = 0.5f * (out + swapped)[0];
        }

        // Silence decays towards denormal numbers, which cost time; a sample that was not
        // a number would stay in the filter for ever.
        const auto settled = sent[0] * sent[0] + sent[1] * sent[1];

        if (! std::isfinite (settled + last[0] + last[1]) || settled < 1.0e-30f)
            last = sent = Floats {};

        split.in = last;
        split.out = sent;

        if (! std::isfinite (split.waiting))
            split.waiting = 0.0f;

        // The mean as if each square had come in on its own: the part is short against
        // the memory, so its squares weigh alike.
        const auto octave = (size_t) (numOctaves - 1 - level);
        auto& meanSquare = meanSquares[octave];
        meanSquare += memory[octave] * (0.25 * (double) squares[0] - pairs * meanSquare);

        if (! std::isfinite (meanSquare) || meanSquare < 1.0e-30)
            meanSquare = 0.0;

        count = pairs;
    }
}
