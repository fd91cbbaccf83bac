/*
 * Renders a sampler offline and checks on which frames its loop starts, what mute does to the bar
 * count, and how level and player gain are reported. SamplerRig pulls blocks straight from
 * getNextAudioBlock, joins them into one growing take and notes the level after each. Positions
 * therefore count from the rig's first frame, muted blocks included, while getSampleCount leaves
 * muted ones out.
 */
#include "helpers/FixtureSampleSet.h"
#include "helpers/SignalMeasure.h"
#include "sound/AudioEngine.h"
#include "sound/Sampler.h"

#include <gtest/gtest.h>

namespace
{
constexpr int bar = AudioEngine::barLength;

/** A sampler on the fixture loop (one frame of 1.0: every start is one non-zero sample). */
struct SamplerRig
{
    explicit SamplerRig (const juce::File& folder = {})
        : sampler (folder == juce::File() ? fixture.getFolder() : folder)
    {
        sampler.setMuteFlag (&muted);
        sampler.prepareToPlay (512, 48000.0);
    }

    void render (int numSamples, int blockSize)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        const auto start = take.getNumSamples();
        // Keeps what earlier calls rendered, so positions run on across several render calls.
        take.setSize (2, start + numSamples, true, true);

        for (int done = 0; done < numSamples;)
        {
            const auto n = juce::jmin (blockSize, numSamples - done);
            block.clear();
            sampler.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, n));
            take.copyFrom (0, start + done, block, 0, 0, n);
            take.copyFrom (1, start + done, block, 1, 0, n);
            levels.push_back (sampler.getOutputLevel().level.load());
            done += n;
        }
    }

    std::vector<int> starts() const
    {
        std::vector<int> positions;

        for (const auto& onset : SignalMeasure::nonZeroSamples (take))
        {
            EXPECT_EQ (onset.value, FixtureSampleSet::onsetFor (1.0f, 1.0f)) << "at " << onset.position;
            positions.push_back (onset.position);
        }

        return positions;
    }

    // Order matters: members are built in this order, and the sampler needs the fixture's folder
    // and the address of the mute flag. They are destroyed in reverse, so both outlive the
    // sampler.
    FixtureSampleSet fixture;
    MuteFlag muted { false };
    Sampler sampler;
    juce::AudioBuffer<float> take { 2, 0 };
    std::vector<float> levels;
};
} // namespace

TEST (Sampler, LoopStartsOnTheFirstBlockAndRestartsOnEveryBarLine)
{
    // The first start comes before any sample is counted, so the first bar is one short.
    const std::vector<int> expected { 0, bar - 1, 2 * bar - 1, 3 * bar - 1 };

    // The last size, one and a half bars, puts two starts in one block: the first block holds
    // frames 0 and bar - 1.
    for (const auto blockSize : { 64, 512, 4096, 997, 3 * bar / 2 })
    {
        SCOPED_TRACE (blockSize);
        SamplerRig rig;
        rig.render (3 * bar + 100, blockSize);

        EXPECT_EQ (rig.starts(), expected);
        EXPECT_EQ (rig.sampler.getSampleCount(), 3 * bar + 100);
        EXPECT_EQ (rig.take.getSample (1, bar - 1), rig.take.getSample (0, bar - 1)) << "both channels";
    }
}

TEST (Sampler, MuteSilencesPausesTheBarAndReadsLevelZero)
{
    SamplerRig rig;
    rig.muted = true;
    rig.render (3 * 512, 512);
    EXPECT_EQ (rig.sampler.getSampleCount(), 0);

    // Unmuted: the loop starts at once.
    rig.muted = false;
    rig.render (512, 512);
    EXPECT_GT (rig.levels.back(), 0.0f);

    // Must stop short of the bar line, so that the second mute falls inside the bar and delays the
    // next start by 40 * 512 = 20480 frames.
    rig.render (50000, 512);
    rig.muted = true;
    rig.render (40 * 512, 512);
    EXPECT_EQ (rig.levels.back(), 0.0f);
    EXPECT_EQ (rig.sampler.getSampleCount(), 512 + 50000);

    rig.muted = false;
    rig.render (bar + 1000, 512);

    // The bar line comes after bar - 1 counted samples, with the second mute in between.
    EXPECT_EQ (rig.starts(), (std::vector<int> { 3 * 512, 3 * 512 + (bar - 1) + 40 * 512 }));
}

TEST (Sampler, MissingOrDamagedLoopIsASilentLoop)
{
    FixtureSampleSet fixture;
    fixture.loopFile().replaceWithText ("not a wave file");

    for (const auto& folder : { fixture.getFolder(), fixture.getFolder().getChildFile ("nowhere") })
    {
        // Given a folder, the sampler does not read the rig's own intact fixture.
        SamplerRig rig (folder);
        EXPECT_EQ (rig.sampler.synth.getNumSounds(), 0);
        // Runs past frame bar - 1, so a bar line with no sound loaded is covered too.
        rig.render (bar + 10, 4096);
        EXPECT_EQ (rig.take.getMagnitude (0, rig.take.getNumSamples()), 0.0f);
        EXPECT_EQ (rig.sampler.getSampleCount(), bar + 10);
    }
}

TEST (Sampler, PlayerGainGoesToThePlayerAndLevelIgnoresIt)
{
    SamplerRig rig;
    EXPECT_EQ (rig.sampler.getOutputLevel().playerGain.load(), 1.0f);

    rig.sampler.setPlayerGain (0.25f); // no player yet: only kept
    EXPECT_EQ (rig.sampler.getOutputLevel().playerGain.load(), 0.25f);

    juce::AudioSourcePlayer player;
    rig.sampler.setPlayer (&player);
    rig.sampler.setPlayerGain (0.0f);
    EXPECT_EQ (player.getGain(), 0.0f);
    EXPECT_EQ (rig.sampler.getOutputLevel().playerGain.load(), 0.0f);

    rig.render (512, 512);
    // The block comes from the sampler directly, not through the player, so a player gain of 0
    // leaves the level at the full onset.
    EXPECT_EQ (rig.levels.back(), FixtureSampleSet::onsetFor (1.0f, 1.0f));
}
