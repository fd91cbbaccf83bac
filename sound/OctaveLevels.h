#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstddef>

//==============================================================================
/**
    The long-term spectrum of a sound in ten octaves, from 31 Hz to 16 kHz: the mean
    square of its mid (the mean of its channels) through an octave-wide band-pass filter
    per octave, averaged over the last two seconds or so. What it measures is the
    balance of the music over several beats, not of any one hit in it.

    Runs on one thread (the audio thread) and allocates nothing.
*/
class OctaveLevels
{
public:
    static constexpr int numOctaves = 10;

    /** The centre of octave `index` in Hz: 31.25 Hz times 2 to the power `index`. */
    static constexpr double centre (int index) noexcept   { return 31.25 * (double) (1 << index); }

    /** How much octave `index` counts towards loudness: the mean power gain of the
        K-weighting of ITU-R BS.1770 over it (its high-pass near 38 Hz and its +4 dB shelf
        above 1.7 kHz), as a loudness meter hears it. */
    static double loudnessWeight (int index) noexcept;

    /** How long the mean square remembers, in seconds (the time constant). */
    static constexpr double memorySeconds = 2.0;

    explicit OctaveLevels (double sampleRate);

    /** Takes in `numSamples` of each of `numChannels` channels (null entries count as silent). */
    void process (const float* const* channels, int numChannels, int numSamples) noexcept;

    /** The mean square in octave `index`. */
    double power (int index) const noexcept   { return lane (meanSquares, index); }

    /** loudnessWeight (index), worked out once when the levels are made. */
    double weight (int index) const noexcept  { return weights[(size_t) index]; }

    /** Forgets the sound so far. */
    void reset() noexcept;

private:
    // One band-pass section per octave and stage, kept two octaves to a register so that
    // each step of a sample runs over the ten octaves five times. A section's b1 is 0 and
    // its b2 is -b0; the first stage of every octave reads the same input, whose last two
    // samples are kept once. Two stages in a row: the octave's neighbours fall away by
    // 12 dB an octave, so that a loud bass does not seem to sound in the octaves above it.
    using Pair = double __attribute__ ((vector_size (16)));
    static constexpr size_t numPairs = numOctaves / 2;
    using Lanes = std::array<Pair, numPairs>;

    static double& lane (Lanes& lanes, int index) noexcept              { return lanes[(size_t) index / 2][index % 2]; }
    static double lane (const Lanes& lanes, int index) noexcept         { return lanes[(size_t) index / 2][index % 2]; }

    Lanes b0 {}, a1 {}, a2 {};
    double in1 = 0.0, in2 = 0.0;                   // the input's last two samples
    Lanes mid1 {}, mid2 {};                        // the first stage's last two outputs
    Lanes out1 {}, out2 {};                        // the second stage's last two outputs
    Lanes meanSquares {};
    std::array<double, numOctaves> weights {};     // loudnessWeight of each octave
    double memory = 0.0;   // the share of each new square in the mean
};
