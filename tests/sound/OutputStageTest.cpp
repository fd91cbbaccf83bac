// The output stage: both players rendered side by side and summed, each at its own gain,
// whatever block size and channel layout the device asks for.

#include "sound/OutputStage.h"

#include <gtest/gtest.h>

namespace
{
/** A source that writes `value` into every sample of the region, and counts its calls. */
struct Constant : public juce::AudioSource
{
    explicit Constant (float v) : value (v) {}

    void prepareToPlay (int, double) override { ++prepared; }
    void releaseResources() override {}

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        for (int c = 0; c < info.buffer->getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (info.buffer->getWritePointer (c, info.startSample), value, info.numSamples);

        ++blocks;
    }

    float value;
    int prepared = 0;
    int blocks = 0;
};
} // namespace

TEST (OutputStage, SumsBothPlayersAtTheirGainsInBlocksOfAnySize)
{
    Constant loop (0.25f), engine (0.5f);
    OutputStage stage;
    stage.loopPlayer.setSource (&loop);
    stage.enginePlayer.setSource (&engine);
    stage.prepare (44100.0, 256);

    EXPECT_EQ (loop.prepared, 1);
    EXPECT_EQ (engine.prepared, 1);

    // Twice the prepared size: rendered in two parts, into all of it.
    juce::AudioBuffer<float> out (2, 512);
    out.clear();
    stage.render (out.getArrayOfWritePointers(), 2, 512);

    EXPECT_EQ (engine.blocks, 2);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (out.getSample (c, i), 0.75f) << c << ", " << i;

    // The loop's gain (the long slider's) scales only the loop, ramped in over one block.
    stage.loopPlayer.setGain (0.0f);
    stage.render (out.getArrayOfWritePointers(), 2, 256);
    stage.render (out.getArrayOfWritePointers(), 2, 256);
    EXPECT_EQ (out.getSample (0, 255), 0.5f);
    EXPECT_EQ (out.getSample (1, 0), 0.5f);
}

TEST (OutputStage, SkipsMissingChannelsAndSilencesOnesBeyondItsReach)
{
    Constant loop (0.25f), engine (0.5f);
    OutputStage stage;
    stage.loopPlayer.setSource (&loop);
    stage.enginePlayer.setSource (&engine);
    stage.prepare (48000.0, 64, OutputStage::maxChannels + 1);

    constexpr int channels = OutputStage::maxChannels + 1;
    juce::AudioBuffer<float> out (channels, 64);

    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (out.getWritePointer (c), 9.0f, 64);

    auto pointers = std::vector<float*> (out.getArrayOfWritePointers(), out.getArrayOfWritePointers() + channels);
    pointers[1] = nullptr; // a channel the device did not open

    stage.render (pointers.data(), channels, 64);

    EXPECT_EQ (out.getSample (0, 10), 0.75f);
    EXPECT_EQ (out.getSample (1, 10), 9.0f) << "untouched";
    EXPECT_EQ (out.getSample (2, 10), 0.75f);
    EXPECT_EQ (out.getSample (channels - 1, 10), 0.0f) << "beyond the channels it renders";
}
