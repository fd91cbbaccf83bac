#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

//==============================================================================
/**
    The long-term spectrum of a sound in ten octaves, from 31 Hz to 16 kHz: the mean
    square of its mid (the mean of its channels) through an octave-wide band-pass filter
    per octave, averaged over the last two seconds or so. What it measures is the
    balance of the music over several beats, not of any one hit in it.

    Runs on one thread (the audio thread) and allocates nothing.
*/
class OctaveSpectrum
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

    explicit OctaveSpectrum (double sampleRate);

    /** Takes in `numSamples` of each of `numChannels` channels (null entries count as silent). */
    void process (const float* const* channels, int numChannels, int numSamples) noexcept;

    /** The mean square in octave `index`. */
    double power (int index) const noexcept   { return octaves[(size_t) index].meanSquare; }

    /** Forgets the sound so far. */
    void reset() noexcept;

private:
    /** One second-order band-pass section: b1 is 0 and b2 is -b0. */
    struct Section
    {
        double b0 = 0.0, a1 = 0.0, a2 = 0.0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

        double process (double x) noexcept
        {
            const auto y = b0 * (x - x2) - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    /** Two sections in a row: the octave's neighbours fall away by 12 dB an octave, so
        that a loud bass does not seem to sound in the octaves above it. */
    struct Octave
    {
        std::array<Section, 2> sections;
        double meanSquare = 0.0;
    };

    std::array<Octave, numOctaves> octaves;
    double memory = 0.0;   // the share of each new square in the mean
};
