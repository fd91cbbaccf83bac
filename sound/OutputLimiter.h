#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

//==============================================================================
/**
    A look-ahead peak limiter for the program's summed output: whatever the sources
    add up to, no sample it hands on lies beyond its ceiling (-1 dBFS), and so none
    beyond full scale.

    While the signal stays at or below the ceiling, the gain is exactly 1 and the
    output is the input delayed by getLatencySamples(), bit for bit. A peak above it
    is met by a gain that has already glided down over the look-ahead (2 ms), holds
    for 20 ms, long enough to take a low bass cycle whole rather than bend its wave,
    and returns to 1 with a smooth 100 ms release; all channels share one gain, so
    the stereo image stays. Samples that are not finite (NaN, infinity) count as 0.

    prepare() allocates; process() allocates nothing, takes no lock and prints
    nothing, so it runs on the audio thread.
*/
class OutputLimiter
{
public:
    static constexpr float ceilingDb = -1.0f;
    static constexpr double lookAheadSeconds = 0.002;
    static constexpr double holdSeconds = 0.02;
    static constexpr double releaseSeconds = 0.1;

    /** Sets the rate and the number of channels to be limited together, and clears the
        state. `maximumBlockSize` is the longest block the caller expects; process()
        takes blocks of any length. */
    void prepare (double sampleRate, int maximumBlockSize, int numChannels = 2);

    /** Forgets the signal so far: silence in the look-ahead, gain 1. */
    void reset() noexcept;

    /** Limits `numSamples` samples of each of `numChannels` channels in place. Channels
        beyond those prepared for are only cleaned of non-finite values and clipped to
        the ceiling. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    void process (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept;

    /** The delay between input and output, in samples. */
    int getLatencySamples() const noexcept     { return delay; }

    /** The gain applied to the last sample processed (1 when nothing was limited). */
    float getCurrentGain() const noexcept      { return (float) gain; }

    static float ceilingGain() noexcept        { return juce::Decibels::decibelsToGain (ceilingDb); }

private:
    float requiredGain (float* const* channels, int numChannels, int index) noexcept;
    double heldGain (double required) noexcept;
    double smoothedGain (double held) noexcept;

    /** Zeroes non-finite samples and clips the rest to the ceiling: for channels beyond
        those limited together. */
    void clipToCeiling (float* samples, int numSamples) const noexcept;

    int numPrepared = 0;
    int delay = 0;                      // look-ahead: the output is this many samples late
    float ceiling = 1.0f;

    // The input waiting in the look-ahead, one ring per channel.
    std::vector<std::vector<float>> pending;
    int pendingAt = 0;

    // The smallest required gain of the last `holdLength` samples (a monotonic queue).
    struct Entry { double gain; long long index; };
    std::vector<Entry> queue;
    int queueHead = 0, queueSize = 0, holdLength = 1;
    long long sampleIndex = 0;

    // The mean of the held gain over the last delay + 1 samples, kept as the sum of
    // what each lacks of 1, so that it returns to exactly 1.
    std::vector<double> lack;
    int lackAt = 0, lacking = 0;
    double lackSum = 0.0;

    double gain = 1.0, releaseCoefficient = 0.0;
};
