#pragma once

#include "sound/SlidingMaximum.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

//==============================================================================
/**
    A look-ahead peak limiter for the program's summed output: whatever the sources
    add up to, its output's true peak (4x oversampled, see TruePeakDetector) stays at
    or below its ceiling of -1 dBTP, and so no sample lies beyond -1 dBFS.

    While the signal's true peak stays at or below the ceiling, the gain is exactly 1
    and the output is the input delayed by getLatencySamples(), bit for bit; such a
    stretch costs a copy through the delay and a peak test. A peak above the ceiling is
    met by a gain that has already glided down over most of the look-ahead (2 ms, less
    the quarter millisecond that the true-peak filter reads around the peak, which goes
    out at the held gain), holds for 20 ms, long enough to take a low bass cycle whole
    rather than bend its wave, and returns to 1 with a smooth 100 ms release; all
    channels share one gain, so the stereo image stays. Samples that are not finite
    (NaN, infinity) count as 0.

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
        state. process() takes blocks of any length, whatever `maximumBlockSize` says. */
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
    float getCurrentGain() const noexcept      { return (float) (1.0 - reduction); }

    static float ceilingGain() noexcept        { return juce::Decibels::decibelsToGain (ceilingDb); }

private:
    /** Samples taken through the delay at a time. */
    static constexpr int chunkLength = 512;

    void processChunk (float* const* channels, int numChannels, int offset, int numSamples) noexcept;

    /** Takes a chunk into the delay lines; returns the largest magnitude in it and in the
        samples before it that the true-peak filter reads. */
    float takeIn (float* const* channels, int numChannels, int offset, int numSamples) noexcept;

    /** True when no gain below 1 is held, ramped or released: the output is the delayed input. */
    bool isIdle() const noexcept { return reduction == 0.0 && lackSum == 0.0; }

    /** Turns the chunk's true peaks into its gains: what each peak needs the gain to lack
        of 1, held, ramped and released. */
    void followEnvelope (int numSamples) noexcept;

    /** Writes a channel's delayed samples times the chunk's gains, clipped to the ceiling. */
    void applyGains (const float* late, float* out, int numSamples) const noexcept;

    /** Makes room for a chunk of `numSamples` after the delayed samples of each line, moving
        them back to the lines' fronts once the lines are full. */
    void makeRoom (int numChannels, int numSamples) noexcept;

    /** Zeroes non-finite samples and clips the rest to the ceiling: for channels beyond
        those limited together. */
    void clipToCeiling (float* samples, int numSamples) const noexcept;

    /** The delayed samples of a channel, followed by the chunk being taken in. */
    float* line (int channel) noexcept { return lines.data() + (size_t) channel * (size_t) lineLength + lineAt; }

    int numPrepared = 0;
    int delay = 0;                      // look-ahead: the output is this many samples late
    float ceiling = 1.0f;
    float aim = 1.0f;                   // a limited true peak is brought down to this, a hair below the
                                        // ceiling, for the float rounding on the way out

    // One line per channel: from `lineAt`, the `delay` samples waiting to go out, then the
    // chunk that has come in. Chunks move along the lines, which are several chunks long
    // (with room for the true-peak filter to run over whole groups), so that the delayed
    // samples are moved back to the front only now and then.
    static constexpr int linesHoldChunks = 4;
    std::vector<float> lines;
    int lineLength = 0, lineAt = 0;
    std::vector<float> envelope;        // the chunk's true peak, sample by sample
    std::vector<float> gains;           // the chunk's gain, sample by sample

    // What each sample's true peak asks the gain to lack of 1, in whole units of 2^-24,
    // rounded up (whole numbers, exact in a float), and the most any of the last
    // `holdLength` samples asks for...
    std::vector<float> lacks;
    SlidingMaximum hold;
    int holdLength = 1;

    // ...kept for the `rampLength` samples before the chunk and for the chunk (moving along
    // as the lines do), with their sum over the ramp. The sum of whole numbers is exact: it
    // never drifts, and is 0 again, the gain exactly 1, once nothing lacks.
    std::vector<float> held;
    int heldAt = 0, rampLength = 1;
    double lackSum = 0.0;
    double lackToGain = 0.0;

    // What the gain lacks of 1. A double: the release moves it by a 4410th of what is left
    // each sample, which a float would stop doing some 1e-4 short of its target.
    double reduction = 0.0, releaseCoefficient = 0.0;
};
