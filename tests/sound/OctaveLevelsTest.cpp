// The band level stage's ear: a tone reads loudest in its own octave, its neighbours as the
// octaves' band-passes let them through, and what it hears does not hang on how the sound
// is cut into blocks; a sample that is not a number passes without a trace.

#include "sound/BeatGrid.h"
#include "sound/OctaveLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = BeatGrid::sampleRate;
constexpr int numOctaves = OctaveLevels::numOctaves;

/** `seconds` of noise, a little different on each channel. */
std::vector<std::vector<float>> noise (double seconds)
{
    juce::Random random (7);
    std::vector<std::vector<float>> channels (2, std::vector<float> ((size_t) (seconds * rate)));

    for (size_t i = 0; i < channels[0].size(); ++i)
    {
        const auto common = random.nextFloat() - 0.5f;
        channels[0][i] = common + 0.1f * random.nextFloat();
        channels[1][i] = common - 0.1f * random.nextFloat();
    }

    return channels;
}

/** Runs `channels` through `levels` in blocks of `blockSize` samples. */
void listen (OctaveLevels& levels, const std::vector<std::vector<float>>& channels, int blockSize)
{
    const auto length = (int) channels[0].size();

    for (int at = 0; at < length; at += blockSize)
    {
        const float* blocks[] = { channels[0].data() + at, channels[1].data() + at };
        levels.process (blocks, 2, juce::jmin (blockSize, length - at));
    }
}

double decibels (double power) { return 10.0 * std::log10 (power); }
} // namespace

TEST (OctaveLevels, AToneReadsLoudestInItsOwnOctaveAndFaintTwoOctavesAway)
{
    for (int octave = 0; octave < numOctaves; ++octave)
    {
        SCOPED_TRACE (octave);
        const auto hz = OctaveLevels::centre (octave);
        std::vector<std::vector<float>> tone (2, std::vector<float> ((size_t) (8.0 * rate)));

        for (size_t i = 0; i < tone[0].size(); ++i)
            tone[0][i] = tone[1][i] = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / rate);

        OctaveLevels levels (rate);
        listen (levels, tone, 512);

        // After four memories the mean holds 98% of the tone's mean square, 0.125. A tone
        // reads as a sound spread over its octave would, a little below its power (about
        // 1.2 dB, and 4.6 dB in the top octave, whose band-pass closes at half the rate).
        EXPECT_GT (decibels (levels.power (octave) / 0.125), -5.0);
        EXPECT_LT (decibels (levels.power (octave) / 0.125), 0.0);

        for (int other = 0; other < numOctaves; ++other)
        {
            if (std::abs (other - octave) >= 2)
            {
                EXPECT_LT (decibels (levels.power (other) / levels.power (octave)), -15.0) << "octave " << other;
            }
        }
    }
}

TEST (OctaveLevels, BlocksOfAnySizeHearTheSame)
{
    // Every split pairs its samples across the blocks' edges: cut anywhere, the same sound
    // reads the same, as in blocks of 512.
    const auto sound = noise (3.0);
    OctaveLevels reference (rate);
    listen (reference, sound, 512);

    for (const int blockSize : { 1, 3, 31, 997, 4096, 3 * BeatGrid::barLength / 2 })
    {
        SCOPED_TRACE (blockSize);
        OctaveLevels levels (rate);
        listen (levels, sound, blockSize);

        for (int octave = 0; octave < numOctaves; ++octave)
            EXPECT_NEAR (levels.power (octave) / reference.power (octave), 1.0, 1.0e-2) << "octave " << octave;
    }
}

TEST (OctaveLevels, ASampleThatIsNotANumberLeavesNoTrace)
{
    auto sound = noise (3.0);
    OctaveLevels clean (rate), spoilt (rate);
    listen (clean, sound, 512);

    sound[0][1000] = std::numeric_limits<float>::quiet_NaN();
    sound[1][1001] = std::numeric_limits<float>::infinity();
    listen (spoilt, sound, 512);

    // The block that held it is lost to the mean; the two seconds after it are heard.
    for (int octave = 0; octave < numOctaves; ++octave)
    {
        ASSERT_TRUE (std::isfinite (spoilt.power (octave))) << "octave " << octave;
        EXPECT_NEAR (decibels (spoilt.power (octave) / clean.power (octave)), 0.0, 1.0) << "octave " << octave;
    }
}
