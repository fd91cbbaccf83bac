// The beat grid after days of running: the engine and the loop sampler count samples in 64
// bits, so that past 2^31 and 2^32 samples (13.5 and 27 hours) the repeats and the loop's
// bar lines still fall on the same grid. The counts are moved on rather than rendered.

#include "helpers/FixtureSampleSet.h"
#include "helpers/SignalMeasure.h"
#include "helpers/SoundRig.h"

#include <gtest/gtest.h>

namespace
{
constexpr int bar = AudioEngine::barLength;
constexpr int period = bar / 32;
constexpr int blockSize = 512;

/** Where notes on a grid of `step` start in a take of `length` samples rendered from `count`
    on: each grid point starts its note on the first sample of the block that holds it. */
std::vector<int> gridOnsets (juce::int64 count, int length, int step)
{
    std::vector<int> onsets;

    for (auto point = (count / step + 1) * step; point <= count + length; point += step)
    {
        const auto position = (int) (point - count - 1);
        const auto blockStart = position / blockSize * blockSize;

        if (onsets.empty() || onsets.back() != blockStart)
            onsets.push_back (blockStart);
    }

    return onsets;
}

std::vector<int> onsetsIn (const juce::AudioBuffer<float>& take)
{
    std::vector<int> positions;

    for (const auto& onset : SignalMeasure::nonZeroSamples (take))
        positions.push_back (onset.position);

    return positions;
}
} // namespace

TEST (LongRun, RepeatsAndBarLinesStayOnOneGridPastTwoToThe31And32Samples)
{
    const juce::int64 starts[] = {
        (juce::int64 { 1 } << 31) - 3 * blockSize - 7,
        (juce::int64 { 1 } << 32) - bar - 100,
        (juce::int64 { 1 } << 32) / bar * bar - 2 * blockSize,
        (juce::int64 { 1 } << 33) + 12345,
    };

    for (const auto start : starts)
    {
        SCOPED_TRACE (start);
        FixtureSampleSet fixture;
        SoundRig rig (fixture.getFolder());
        rig.engine.skipSamplesTo (start);
        rig.sampler.skipSamplesTo (start);

        // Whatever pads did before: one repeats from now on at the fastest rate.
        rig.repeat (5, 10.0f, 10.0f, 127.0f);

        const auto length = 2 * bar;
        juce::AudioBuffer<float> engineTake (2, length), loopTake (2, length), engineOut (2, blockSize), loopOut (2, blockSize);

        for (int done = 0; done < length; done += blockSize)
        {
            const auto n = juce::jmin (blockSize, length - done);
            rig.renderBlock (engineOut, loopOut, n);
            engineTake.copyFrom (0, done, engineOut, 0, 0, n);
            loopTake.copyFrom (0, done, loopOut, 0, 0, n);
        }

        EXPECT_EQ (onsetsIn (engineTake), gridOnsets (start, length, period));

        // The loop's first start comes with the first block, later ones on the bar lines,
        // each on its own sample.
        std::vector<int> barLines { 0 };

        for (auto point = (start / bar + 1) * bar; point <= start + length; point += bar)
            barLines.push_back ((int) (point - start - 1));

        EXPECT_EQ (onsetsIn (loopTake), barLines);
        EXPECT_EQ (rig.engine.getSampleCount(), start + length);
        EXPECT_EQ (rig.sampler.getSampleCount(), start + length);
    }
}
