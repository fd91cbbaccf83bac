#include "sound/OutputLimiter.h"

#include "sound/SimdRegisters.h"
#include "sound/TruePeakDetector.h"

#include <cmath>
#include <cstring>

namespace
{
/** Units of the lack of gain per unit of gain (2^24, the precision of a float near 1). */
constexpr float lackUnits = 16777216.0f;
} // namespace

void OutputLimiter::prepare (double sampleRate, int, int numChannels)
{
    numPrepared = juce::jmax (1, numChannels);
    delay = juce::jmax (TruePeakDetector::history, juce::roundToInt (lookAheadSeconds * sampleRate));

    // The true peak between two samples is known once the filter has read the samples
    // around them, `history` samples in all. The ramp down to the gain it needs ends as the
    // first of those leaves the delay, so that the filter's whole reach goes out at that
    // gain (a gain moving under it would lift the points between the samples); the hold
    // lasts from there until `holdSeconds` after the stretch itself.
    rampLength = delay + 1 - TruePeakDetector::history;
    holdLength = delay + 1 - TruePeakDetector::lag + juce::roundToInt (holdSeconds * sampleRate);
    ceiling = ceilingGain();
    aim = ceiling * (1.0f - 1.0e-5f);
    releaseCoefficient = 1.0 - std::exp (-1.0 / (releaseSeconds * sampleRate));

    lineLength = delay + linesHoldChunks * chunkLength + TruePeakDetector::width;
    lines.assign ((size_t) (numPrepared * lineLength), 0.0f);
    envelope.assign ((size_t) (chunkLength + TruePeakDetector::width), 0.0f);
    gains.assign ((size_t) chunkLength, 1.0f);

    lacks.assign ((size_t) (chunkLength + TruePeakDetector::width), 0.0f);
    hold.prepare (holdLength);
    held.assign ((size_t) (rampLength + linesHoldChunks * chunkLength), 0.0f);
    lackToGain = 1.0 / ((double) lackUnits * rampLength);
    reset();
}

void OutputLimiter::reset() noexcept
{
    std::fill (lines.begin(), lines.end(), 0.0f);
    lineAt = 0;
    hold.reset();
    std::fill (held.begin(), held.end(), 0.0f);
    heldAt = 0;
    lackSum = 0.0;
    reduction = 0.0;
}

//==============================================================================
void OutputLimiter::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    const auto limited = lines.empty() ? 0 : juce::jmin (numChannels, numPrepared);

    for (int offset = 0; limited > 0 && offset < numSamples; offset += chunkLength)
        processChunk (channels, limited, offset, juce::jmin (chunkLength, numSamples - offset));

    for (int c = limited; c < numChannels; ++c)
        clipToCeiling (channels[c], numSamples);
}

void OutputLimiter::process (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
{
    float* channels[16];
    const auto n = juce::jmin (buffer.getNumChannels(), (int) std::size (channels));

    for (int c = 0; c < n; ++c)
        channels[c] = buffer.getWritePointer (c, startSample);

    process (channels, n, numSamples);

    for (int c = n; c < buffer.getNumChannels(); ++c)
        clipToCeiling (buffer.getWritePointer (c, startSample), numSamples);
}

void OutputLimiter::processChunk (float* const* channels, int numChannels, int offset, int numSamples) noexcept
{
    makeRoom (numChannels, numSamples);
    const auto peak = takeIn (channels, numChannels, offset, numSamples);
    const auto belowCeiling = peak * TruePeakDetector::largestGain() <= ceiling;

    if (belowCeiling && isIdle())
    {
        // Nothing to limit, now or in the look-ahead: the delayed input goes out as it is.
        for (int c = 0; c < numChannels; ++c)
            std::memcpy (channels[c] + offset, line (c), sizeof (float) * (size_t) numSamples);

        lineAt += numSamples;
        return;
    }

    // The detector works on whole groups: clear as far as it writes.
    const auto groups = (numSamples + TruePeakDetector::width - 1) / TruePeakDetector::width;
    std::fill_n (envelope.begin(), groups * TruePeakDetector::width, 0.0f);

    if (! belowCeiling)
        for (int c = 0; c < numChannels; ++c)
            TruePeakDetector::raise (line (c) + delay, numSamples, envelope.data());

    followEnvelope (numSamples);

    for (int c = 0; c < numChannels; ++c)
        applyGains (line (c), channels[c] + offset, numSamples);

    lineAt += numSamples;
}

float OutputLimiter::takeIn (float* const* channels, int numChannels, int offset, int numSamples) noexcept
{
    // The peak takes in the samples before the chunk that the true-peak filter reads too.
    constexpr auto history = TruePeakDetector::history;
    float peak = 0.0f;

    for (int c = 0; c < numChannels; ++c)
    {
        auto* in = line (c) + delay;
        std::memcpy (in, channels[c] + offset, sizeof (float) * (size_t) numSamples);
        auto channelPeak = TruePeakDetector::samplePeak (in - history, numSamples + history);

        if (! std::isfinite (channelPeak))
        {
            for (int i = 0; i < numSamples; ++i)
                in[i] = std::isfinite (in[i]) ? in[i] : 0.0f;

            channelPeak = TruePeakDetector::samplePeak (in - history, numSamples + history);
        }

        peak = juce::jmax (peak, channelPeak);
    }

    return peak;
}

void OutputLimiter::applyGains (const float* late, float* out, int numSamples) const noexcept
{
    // Four at a time, the rest one by one: the delayed sample times its gain, clipped to the
    // ceiling. (Written as x < high ? x : high, which the processor's minimum computes.)
    using Floats = SimdRegisters<4>::Floats;
    const auto* g = gains.data();
    const Floats high = Floats {} + ceiling, low = Floats {} - ceiling;
    int i = 0;

    for (; i + 4 <= numSamples; i += 4)
    {
        Floats x, gain;
        std::memcpy (&x, late + i, sizeof x);
        std::memcpy (&gain, g + i, sizeof gain);
        x *= gain;
        x = x < high ? x : high;
        x = x > low ? x : low;
        std::memcpy (out + i, &x, sizeof x);
    }

    for (; i < numSamples; ++i)
        out[i] = juce::jlimit (-ceiling, ceiling, late[i] * g[i]);
}

void OutputLimiter::makeRoom (int numChannels, int numSamples) noexcept
{
    if (lineAt + delay + numSamples + TruePeakDetector::width <= lineLength)
        return;

    for (int c = 0; c < numChannels; ++c)
    {
        auto* front = lines.data() + (size_t) c * (size_t) lineLength;
        std::memmove (front, front + lineAt, sizeof (float) * (size_t) delay);
    }

    lineAt = 0;
}

//==============================================================================
void OutputLimiter::followEnvelope (int numSamples) noexcept
{
    // Four at a time (the buffers have room): lack = floor ((1 - aim / peak) * 2^24) + 1
    // where the peak is above the ceiling, 0 elsewhere.
    using Floats = SimdRegisters<4>::Floats;
    using Ints = SimdRegisters<4>::Ints;
    const Floats zero {};

    for (int i = 0; i < numSamples; i += 4)
    {
        Floats peak;
        std::memcpy (&peak, envelope.data() + i, sizeof peak);
        const auto above = peak > ceiling;
        const auto divisor = above ? peak : zero + ceiling;
        const auto units = __builtin_convertvector ((1.0f - aim / divisor) * lackUnits, Ints);
        const auto lack = above ? __builtin_convertvector (units, Floats) + 1.0f : zero;
        std::memcpy (lacks.data() + i, &lack, sizeof lack);
    }

    // The most of it that any sample of the hold asks for, averaged over the ramp: a held
    // step becomes a ramp that is complete by the time the stretch that asked for it leaves
    // the delay. As every lack is rounded up, the mean never lets through more than the
    // held gains allow. (The lacks are whole numbers up to 2^24: their differences are
    // exact in a float, and their sum in a double.)
    if (heldAt + rampLength + numSamples > (int) held.size())
    {
        std::memmove (held.data(), held.data() + heldAt, sizeof (float) * (size_t) rampLength);
        heldAt = 0;
    }

    auto* line = held.data() + heldAt;
    auto sum = lackSum;
    auto r = reduction;
    const auto keep = 1.0 - releaseCoefficient;
    int i = 0;

    hold.push (lacks.data(), numSamples, [&] (float heldLack)
    {
        line[rampLength + i] = heldLack;
        sum += (double) (heldLack - line[i]);
        const auto target = sum * lackToGain;

        // Down at once (the ramp is already smooth), up with the release: the release
        // never falls below the target, so the larger of the two is the one that applies.
        // (The release as r (1 - c) + c target: three operations on r's path from sample
        // to sample rather than four.)
        r = std::max (target, r * keep + target * releaseCoefficient);
        gains[(size_t) i++] = (float) (1.0 - r);
    });

    // Once nothing lacks any more, the last ten-thousandth (under 0.001 dB) is closed at
    // the end of the chunk, so that the gain becomes exactly 1 again rather than
    // approaching it for ever.
    lackSum = sum;
    reduction = (sum == 0.0 && r < 1.0e-4) ? 0.0 : r;
    heldAt += numSamples;
}

void OutputLimiter::clipToCeiling (float* samples, int numSamples) const noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = std::isfinite (samples[i]) ? juce::jlimit (-ceiling, ceiling, samples[i]) : 0.0f;
}
