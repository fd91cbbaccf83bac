// The limiter's true-peak detector against the tests' own meter, which works from the same
// published coefficients but in double, tap by tap, without folding the filter.

#include "helpers/SignalMeasure.h"
#include "sound/TruePeakDetector.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

TEST (TruePeakDetector, ReadsEachStretchAsTheMeterDoes)
{
    std::mt19937 random (3);
    std::normal_distribution<float> noise (0.0f, 0.3f);
    constexpr auto history = TruePeakDetector::history;

    for (const auto n : { 1, 7, 8, 100, 513 })
    {
        SCOPED_TRACE (n);
        juce::AudioBuffer<float> signal (1, history + n + TruePeakDetector::width);
        signal.clear();

        for (int i = 0; i < history + n; ++i)
            signal.setSample (0, i, noise (random));

        std::vector<float> envelope ((size_t) (n + TruePeakDetector::width), 0.0f);
        TruePeakDetector::raise (signal.getReadPointer (0, history), n, envelope.data());

        // Entry i covers the stretch from sample i - 6 to i - 5 of what it was given, both
        // ends included.
        for (int i = 0; i < n; ++i)
        {
            const auto left = history + i - TruePeakDetector::lag;
            const auto stretch = std::max (SignalMeasure::truePeak (signal, left, 1), (double) std::abs (signal.getSample (0, left + 1)));
            ASSERT_NEAR (envelope[(size_t) i], stretch, 2.0e-6) << i;
        }
    }
}

TEST (TruePeakDetector, SamplePeakFindsWhatIsNotANumber)
{
    std::vector<float> samples (37, 0.25f);
    samples[20] = -0.75f;
    EXPECT_EQ (TruePeakDetector::samplePeak (samples.data(), 37), 0.75f);

    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity() })
    {
        for (const auto at : { 0, 5, 36 })
        {
            auto damaged = samples;
            damaged[(size_t) at] = bad;
            EXPECT_FALSE (std::isfinite (TruePeakDetector::samplePeak (damaged.data(), 37))) << at;
        }
    }
}
