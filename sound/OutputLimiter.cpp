#include "OutputLimiter.h"

#include <cmath>

void OutputLimiter::prepare (double sampleRate, int, int numChannels)
{
    numPrepared = juce::jmax (1, numChannels);
    delay = juce::jmax (1, juce::roundToInt (lookAheadSeconds * sampleRate));
    holdLength = delay + 1 + juce::roundToInt (holdSeconds * sampleRate);
    ceiling = ceilingGain();
    releaseCoefficient = 1.0 - std::exp (-1.0 / (releaseSeconds * sampleRate));

    pending.assign ((size_t) numPrepared, std::vector<float> ((size_t) delay, 0.0f));
    queue.assign ((size_t) holdLength, Entry { 1.0, 0 });
    lack.assign ((size_t) delay + 1, 0.0);
    reset();
}

void OutputLimiter::reset() noexcept
{
    for (auto& ring : pending)
        std::fill (ring.begin(), ring.end(), 0.0f);

    std::fill (lack.begin(), lack.end(), 0.0);
    pendingAt = lackAt = lacking = queueHead = queueSize = 0;
    lackSum = 0.0;
    sampleIndex = 0;
    gain = 1.0;
}

float OutputLimiter::requiredGain (float* const* channels, int numChannels, int index) noexcept
{
    float peak = 0.0f;

    for (int c = 0; c < numChannels; ++c)
    {
        auto& x = channels[c][index];

        if (! std::isfinite (x))
            x = 0.0f;

        peak = juce::jmax (peak, std::abs (x));
    }

    return peak > ceiling ? ceiling / peak : 1.0f;
}

double OutputLimiter::heldGain (double required) noexcept
{
    const auto capacity = (int) queue.size();

    // Entries older than the hold leave from the front; entries that can no longer be
    // the smallest, from the back. The queue then holds its gains in rising order.
    const auto at = [&] (int offset) -> Entry&
    {
        const auto i = queueHead + offset;
        return queue[(size_t) (i >= capacity ? i - capacity : i)];
    };

    while (queueSize > 0 && at (0).index <= sampleIndex - holdLength)
    {
        queueHead = queueHead + 1 == capacity ? 0 : queueHead + 1;
        --queueSize;
    }

    while (queueSize > 0 && at (queueSize - 1).gain >= required)
        --queueSize;

    at (queueSize) = { required, sampleIndex };
    ++queueSize;

    return queue[(size_t) queueHead].gain;
}

double OutputLimiter::smoothedGain (double held) noexcept
{
    // The mean over the look-ahead turns the held steps into ramps that are complete
    // by the time the peak that asked for them leaves the delay.
    auto& slot = lack[(size_t) lackAt];
    lacking -= slot > 0.0 ? 1 : 0;
    lackSum -= slot;
    slot = 1.0 - held;
    lacking += slot > 0.0 ? 1 : 0;
    lackSum += slot;
    if (++lackAt == (int) lack.size())
        lackAt = 0;

    if (lacking == 0)
        lackSum = 0.0;

    const auto target = 1.0 - lackSum / (double) lack.size();

    // Down at once (the ramp is already smooth), up with the release; never above the
    // target. The last ten-thousandth (under 0.001 dB) is closed at once, so that the
    // gain becomes exactly 1 again rather than approaching it for ever.
    if (target <= gain)
        gain = target;
    else
        gain = (target == 1.0 && gain > 1.0 - 1.0e-4) ? 1.0 : gain + (target - gain) * releaseCoefficient;

    return gain;
}

void OutputLimiter::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    const auto limited = juce::jmin (numChannels, numPrepared);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto g = (float) smoothedGain (heldGain (requiredGain (channels, limited, i)));

        for (int c = 0; c < limited; ++c)
        {
            auto& slot = pending[(size_t) c][(size_t) pendingAt];
            const auto late = slot;
            slot = channels[c][i];
            channels[c][i] = juce::jlimit (-ceiling, ceiling, late * g);
        }

        if (++pendingAt == delay)
            pendingAt = 0;

        ++sampleIndex;
    }

    for (int c = limited; c < numChannels; ++c)
        clipToCeiling (channels[c], numSamples);
}

void OutputLimiter::clipToCeiling (float* samples, int numSamples) const noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = std::isfinite (samples[i]) ? juce::jlimit (-ceiling, ceiling, samples[i]) : 0.0f;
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
