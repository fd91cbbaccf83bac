/*
 * Pushes random bursts through SlidingMaximum in runs of random length and checks each maximum
 * against a brute-force search, for several window lengths and run limits.
 */
#include "sound/SlidingMaximum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

TEST (SlidingMaximum, GivesTheLargestOfTheLastValuesWhateverTheRunsTheyComeIn)
{
    std::mt19937 random (11);

    for (const auto length : { 1, 2, 7, 965 })
    {
        for (const auto longestRun : { 1, 3, 512, 5000 })
        {
            SCOPED_TRACE ("length " + std::to_string (length) + ", runs up to " + std::to_string (longestRun));
            SlidingMaximum window;
            window.prepare (length);

            // Mostly zeros with bursts, as the limiter's lacks come.
            std::vector<float> values (20000);
            // Whole numbers up to 2^24 are exact in a float, so the maxima can be compared
            // exactly.
            std::uniform_int_distribution<int> value (0, 1 << 24);

            // After 300 random values come 600 zeros, a gap that the window of 965 spans and the
            // shorter ones do not.
            for (size_t i = 0; i < values.size(); ++i)
                values[i] = (i / 300) % 3 == 0 ? (float) value (random) : 0.0f;

            std::vector<float> maxima;

            for (size_t at = 0; at < values.size();)
            {
                const auto run = std::min (values.size() - at, (size_t) std::uniform_int_distribution<int> (1, longestRun) (random));
                window.push (values.data() + at, (int) run, [&] (float largest) { maxima.push_back (largest); });
                at += run;
            }

            int wrong = 0;

            for (size_t i = 0; i < values.size(); ++i)
            {
                // The window is cut off at the first value, which also keeps the unsigned
                // subtraction from wrapping: with length 7, i = 3 searches 0 to 3, i = 9 searches
                // 3 to 9.
                const auto from = i + 1 >= (size_t) length ? i + 1 - (size_t) length : 0;
                wrong += maxima[i] != *std::max_element (values.begin() + (long) from, values.begin() + (long) i + 1) ? 1 : 0;
            }

            EXPECT_EQ (wrong, 0);
        }
    }
}
