#include "sound/OutputLimiter.h"

#include "sound/TruePeakDetector.h"

#include <cmath>
#include <cstring>

namespace
{
/** Units of the lack of gain per unit of gain (2^24, the precision of a float near 1). */
constexpr double lackUnits = 16777216.0;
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

    lineLength = delay + chunkLength + TruePeakDetector::width;
    lines.assign ((size_t) (numPrepared * lineLength), 0.0f);
    envelope.assign ((size_t) (chunkLength + TruePeakDetector::width), 0.0f);
    gains.assign ((size_t) chunkLength, 1.0f);

    queue.assign ((size_t) juce::nextPowerOfTwo (holdLength), Entry { 1.0f, 0 });
    queueMask = (int) queue.size() - 1;
    lack.assign ((size_t) rampLength, 0);
    lackToGain = 1.0 / (lackUnits * rampLength);
    reset();
}

void OutputLimiter::reset() noexcept
{
    std::fill (lines.begin(), lines.end(), 0.0f);
    std::fill (lack.begin(), lack.end(), 0);
    queueHead = queueSize = lackAt = 0;
    lackSum = 0;
    sampleIndex = 0;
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
    // The true-peak filter reads the samples before the chunk as well as the chunk itself.
    auto peak = takeIn (channels, numChannels, offset, numSamples);

    for (int c = 0; c < numChannels; ++c)
        peak = juce::jmax (peak, TruePeakDetector::samplePeak (line (c) + delay - TruePeakDetector::history,
                                                               TruePeakDetector::history));

    const auto belowCeiling = peak * TruePeakDetector::largestGain() <= ceiling;

    if (belowCeiling && isIdle())
    {
        // Nothing to limit, now or in the look-ahead: the delayed input goes out as it is.
        for (int c = 0; c < numChannels; ++c)
            std::memcpy (channels[c] + offset, line (c), sizeof (float) * (size_t) numSamples);

        sampleIndex += numSamples;
        advanceLines (numChannels, numSamples);
        return;
    }

    std::fill (envelope.begin(), envelope.end(), 0.0f);

    if (! belowCeiling)
        for (int c = 0; c < numChannels; ++c)
            TruePeakDetector::raise (line (c) + delay, numSamples, envelope.data());

    for (int i = 0; i < numSamples; ++i)
        gains[(size_t) i] = nextGain (envelope[(size_t) i] > ceiling ? aim / envelope[(size_t) i] : 1.0f);

    for (int c = 0; c < numChannels; ++c)
    {
        auto* out = channels[c] + offset;
        juce::FloatVectorOperations::multiply (out, line (c), gains.data(), numSamples);
        juce::FloatVectorOperations::clip (out, out, -ceiling, ceiling, numSamples);
    }

    advanceLines (numChannels, numSamples);
}

float OutputLimiter::takeIn (float* const* channels, int numChannels, int offset, int numSamples) noexcept
{
    float peak = 0.0f;

    for (int c = 0; c < numChannels; ++c)
    {
        auto* in = line (c) + delay;
        std::memcpy (in, channels[c] + offset, sizeof (float) * (size_t) numSamples);
        auto channelPeak = TruePeakDetector::samplePeak (in, numSamples);

        if (! std::isfinite (channelPeak))
        {
            for (int i = 0; i < numSamples; ++i)
                in[i] = std::isfinite (in[i]) ? in[i] : 0.0f;

            channelPeak = TruePeakDetector::samplePeak (in, numSamples);
        }

        peak = juce::jmax (peak, channelPeak);
    }

    return peak;
}

void OutputLimiter::advanceLines (int numChannels, int numSamples) noexcept
{
    for (int c = 0; c < numChannels; ++c)
        std::memmove (line (c), line (c) + numSamples, sizeof (float) * (size_t) delay);
}

//==============================================================================
bool OutputLimiter::isIdle() noexcept
{
    if (reduction != 0.0 || lackSum != 0)
        return false;

    // Gains below 1 that are still held keep the limiter at work.
    if (queueSize > 0 && queue[(size_t) ((queueHead + queueSize - 1) & queueMask)].index > sampleIndex - holdLength)
        return false;

    queueSize = 0;
    return true;
}

float OutputLimiter::nextGain (float required) noexcept
{
    const auto g = smoothedGain (heldGain (required));
    ++sampleIndex;
    return g;
}

float OutputLimiter::heldGain (float required) noexcept
{
    // The oldest entry leaves once it is older than the hold (one sample a call, so at most
    // one); entries that can no longer be the smallest leave from the back. The queue then
    // holds its gains in rising order, the smallest first.
    if (queueSize > 0 && queue[(size_t) queueHead].index <= sampleIndex - holdLength)
    {
        queueHead = (queueHead + 1) & queueMask;
        --queueSize;
    }

    if (required < 1.0f)
    {
        while (queueSize > 0 && queue[(size_t) ((queueHead + queueSize - 1) & queueMask)].gain >= required)
            --queueSize;

        queue[(size_t) ((queueHead + queueSize) & queueMask)] = { required, sampleIndex };
        ++queueSize;
    }

    return queueSize > 0 ? queue[(size_t) queueHead].gain : 1.0f;
}

float OutputLimiter::smoothedGain (float held) noexcept
{
    // The mean over the ramp turns the held steps into ramps that are complete by the
    // time the peak that asked for them leaves the delay. Each lack is rounded up, so the
    // mean never lets through more than the held gains allow.
    auto& slot = lack[(size_t) lackAt];
    lackSum -= slot;
    slot = held < 1.0f ? (juce::int64) ((1.0f - held) * lackUnits) + 1 : 0;
    lackSum += slot;

    if (++lackAt == rampLength)
        lackAt = 0;

    const auto target = (double) lackSum * lackToGain;

    // Down at once (the ramp is already smooth), up with the release; never above the
    // target. The last ten-thousandth (under 0.001 dB) is closed at once, so that the
    // gain becomes exactly 1 again rather than approaching it for ever.
    if (target >= reduction)
        reduction = target;
    else
        reduction = (target == 0.0 && reduction < 1.0e-4) ? 0.0 : reduction + (target - reduction) * releaseCoefficient;

    return (float) (1.0 - reduction);
}

void OutputLimiter::clipToCeiling (float* samples, int numSamples) const noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = std::isfinite (samples[i]) ? juce::jlimit (-ceiling, ceiling, samples[i]) : 0.0f;
}
