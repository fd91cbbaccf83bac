// The output stage: both players rendered side by side, summed, each at its own gain, and
// kept within full scale, whatever block size and channel layout the device asks for.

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

    // Twice the prepared size: rendered in two parts, into all of it. Below the limiter's
    // ceiling the sum comes out exactly, after the limiter's look-ahead.
    const auto late = stage.getLatencySamples();
    ASSERT_GT (late, 0);
    ASSERT_LT (late, 256);

    juce::AudioBuffer<float> out (2, 512);
    out.clear();
    stage.render (out.getArrayOfWritePointers(), 2, 512);

    EXPECT_EQ (engine.blocks, 2);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (out.getSample (c, late - 1), 0.0f) << "silence still in the look-ahead";

        for (int i = late; i < 512; ++i)
            ASSERT_EQ (out.getSample (c, i), 0.75f) << c << ", " << i;
    }

    // The loop's gain (the long slider's) scales only the loop, ramped in over one block.
    stage.loopPlayer.setGain (0.0f);
    stage.render (out.getArrayOfWritePointers(), 2, 256);
    stage.render (out.getArrayOfWritePointers(), 2, 256);
    EXPECT_EQ (out.getSample (0, 255), 0.5f);
    EXPECT_EQ (out.getSample (1, late), 0.5f);
}

TEST (OutputStage, SumBeyondFullScaleIsLimited)
{
    Constant loop (0.8f), engine (0.9f);
    OutputStage stage;
    stage.loopPlayer.setSource (&loop);
    stage.enginePlayer.setSource (&engine);
    stage.prepare (44100.0, 512);

    juce::AudioBuffer<float> out (2, 512);
    float peak = 0.0f;

    for (int block = 0; block < 100; ++block)
    {
        stage.render (out.getArrayOfWritePointers(), 2, 512);
        peak = juce::jmax (peak, out.getMagnitude (0, 512));
    }

    EXPECT_LE (peak, OutputLimiter::ceilingGain());
    EXPECT_NEAR (out.getSample (0, 511), OutputLimiter::ceilingGain(), 1e-4f) << "held at the ceiling, not pumping below it";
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

    const auto late = stage.getLatencySamples();
    stage.render (pointers.data(), channels, 64);
    stage.render (pointers.data(), channels, 64);

    EXPECT_EQ (out.getSample (0, late % 64), 0.75f);
    EXPECT_EQ (out.getSample (1, 10), 9.0f) << "untouched";
    EXPECT_EQ (out.getSample (2, late % 64), 0.5f) << "the loop plays into the first two channels only";
    EXPECT_EQ (loop.blocks, 3);
    EXPECT_EQ (out.getSample (channels - 1, 10), 0.0f) << "beyond the channels it renders";
}
