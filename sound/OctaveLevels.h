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

    Each octave's band-pass is two sections of Q 1 centred on it: its neighbours fall
    away by 12 dB an octave, so that a loud bass does not seem to sound in the octaves
    above it, and yet an octave beside a loud one never reads as silent.

    The sound is not run through those band-passes, which would cost twenty filter
    sections a sample. A tree of half-band splits parts it into sharp octaves instead:
    each split parts what it is given into its upper and lower half and hands the lower
    half on at half the rate, so the top octave is the upper half of the spectrum, the
    next one the upper half of what is left, and so on down, and the whole tree costs
    about twice its top split. The sharp octaves' powers are then heard through the
    band-passes, each band-pass taking in as much of each sharp octave as its response
    over that octave lets through.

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
    double power (int index) const noexcept   { return powers[(size_t) index]; }

    /** loudnessWeight (index), worked out once when the levels are made. */
    double weight (int index) const noexcept  { return weights[(size_t) index]; }

    /** Forgets the sound so far. */
    void reset() noexcept;

private:
    /** The most samples taken in at a time: longer blocks are taken in parts. */
    static constexpr int maxPart = 512;

    void analyse (int numSamples) noexcept;

    void hearThroughBandPasses() noexcept;

    /** Two floats, one register: the two branches of a split side by side. */
    using Floats = float __attribute__ ((vector_size (8)));

    /** One half-band split: the last input and output of each of its two allpass sections
        (the branch of each pair's first sample in lane 0), and the input sample it still
        waits to pair, if the last part it took in had an odd length. */
    struct Split
    {
        Floats in {}, out {};
        float waiting = 0.0f;
        bool isWaiting = false;
    };

    /** The splits from the top octave (index numOctaves - 1) down. */
    std::array<Split, numOctaves> splits {};

    /** The sound of the part being analysed, and after each split the lower half it hands
        on, in place; slot 0 takes a sample a split waited with. */
    std::array<float, maxPart + 1> work {};

    /** The lower edge of sharp octave `index` (0 the lowest) in Hz: the top one reaches up
        to half the rate, and each one below to the lower edge of the one above. */
    static constexpr double sharpEdge (int index, double sampleRate) noexcept
    {
        return sampleRate / (double) (4 << (numOctaves - 1 - index));
    }

    std::array<double, numOctaves> meanSquares {};     // of each sharp octave
    std::array<double, numOctaves> powers {};          // as each octave's band-pass hears them

    /** How much of sharp octave j the band-pass of octave i lets through: hears[i][j]. */
    std::array<std::array<double, numOctaves>, numOctaves> hears {};

    std::array<double, numOctaves> weights {};     // loudnessWeight of each octave
    std::array<double, numOctaves> memory {};      // each octave's share of a new square in its mean
};
