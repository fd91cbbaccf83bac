// The output limiter: untouched below its ceiling, never beyond it whatever comes in, not
// even between the samples, and when it works, a steady gain rather than a bent wave or a
// pumping level.

#include "AllocationCounter.h"
#include "helpers/SignalMeasure.h"
#include "sound/OutputLimiter.h"
#include "sound/TruePeakDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <random>

namespace
{
constexpr double rate = 44100.0;
constexpr double twoPi = 6.283185307179586;

using Signal = std::function<float (int channel, int index)>;

/** `signal`, `length` samples of `channels` channels, through a freshly prepared limiter
    in blocks of `blockSize`; `gains` receives the limiter's gain after every block. */
juce::AudioBuffer<float> limit (const Signal& signal, int length, int blockSize, int channels = 2,
                                std::vector<float>* gains = nullptr)
{
    OutputLimiter limiter;
    limiter.prepare (rate, blockSize, 2);
    juce::AudioBuffer<float> buffer (channels, length);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, signal (c, i));

    for (int start = 0; start < length; start += blockSize)
    {
        limiter.process (buffer, start, std::min (blockSize, length - start));

        if (gains != nullptr)
            gains->push_back (limiter.getCurrentGain());
    }

    return buffer;
}

Signal sine (double hz, double amplitude)
{
    return [=] (int, int i) { return (float) (amplitude * std::sin (twoPi * hz * i / rate)); };
}

/** RMS of what is left of samples [from, to) of channel 0 once the best-fitting sine at
    `hz` (least squares) is taken away, relative to the RMS of that sine, in dB. */
double residueDb (const juce::AudioBuffer<float>& buffer, double hz, int from, int to)
{
    double ys = 0, yc = 0, ss = 0, cc = 0, sc = 0;

    for (int i = from; i < to; ++i)
    {
        const auto s = std::sin (twoPi * hz * i / rate), c = std::cos (twoPi * hz * i / rate);
        ys += buffer.getSample (0, i) * s;
        yc += buffer.getSample (0, i) * c;
        ss += s * s;
        cc += c * c;
        sc += s * c;
    }

    const auto det = ss * cc - sc * sc;
    const auto a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    double residue = 0;

    for (int i = from; i < to; ++i)
    {
        const auto r = buffer.getSample (0, i) - a * std::sin (twoPi * hz * i / rate) - b * std::cos (twoPi * hz * i / rate);
        residue += r * r;
    }

    return 10.0 * std::log10 (residue / (to - from) / (0.5 * (a * a + b * b)));
}
} // namespace

//==============================================================================
TEST (OutputLimiter, BelowTheCeilingTheOutputIsTheInputDelayedBitForBit)
{
    // Noise whose true peaks reach just under the ceiling (its samples' peaks lie lower),
    // also after a loud passage has been limited and released.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    juce::AudioBuffer<float> unitNoise (1, 3 * 44100);

    for (int i = 0; i < unitNoise.getNumSamples(); ++i)
        unitNoise.setSample (0, i, noise (random));

    const auto quiet = 0.999f * OutputLimiter::ceilingGain() / (float) SignalMeasure::truePeak (unitNoise);
    std::vector<float> input ((size_t) unitNoise.getNumSamples());

    for (size_t i = 0; i < input.size(); ++i)
        input[i] = (i >= 10000 && i < 12000 ? 4.0f : quiet) * unitNoise.getSample (0, (int) i);

    for (const auto blockSize : { 1, 64, 441, 4096 })
    {
        SCOPED_TRACE ("block size " + std::to_string (blockSize));
        OutputLimiter probe;
        probe.prepare (rate, blockSize);
        const auto latency = probe.getLatencySamples();
        EXPECT_EQ (latency, 88);

        const auto out = limit ([&] (int, int i) { return input[(size_t) i]; }, (int) input.size(), blockSize);

        for (int i = 0; i < latency; ++i)
            ASSERT_EQ (out.getSample (0, i), 0.0f);

        // Untouched before the loud passage, and again from a second after it.
        int changed = 0;

        for (int i = 0; i + latency < (int) input.size(); ++i)
            if ((i < 10000 - latency || i >= 12000 + 44100) && out.getSample (0, i + latency) != input[(size_t) i])
                ++changed;

        EXPECT_EQ (changed, 0);
    }
}

TEST (OutputLimiter, NothingLeavesBeyondTheCeiling)
{
    const auto inf = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> loudNoise (20000);

    for (auto& v : loudNoise)
        v = 16.0f * noise (random);     // +24 dB over full scale

    struct Case
    {
        const char* name;
        Signal signal;
        int channels;
    };

    const Case cases[] = {
        { "square at +20 dB",               [] (int, int i) { return (i / 50) % 2 == 0 ? 10.0f : -10.0f; }, 2 },
        { "noise at +24 dB",                [&] (int c, int i) { return loudNoise[(size_t) (i + 7 * c) % loudNoise.size()]; }, 2 },
        { "single-sample spikes",           [] (int, int i) { return i % 997 == 0 ? 100.0f : 0.0f; }, 2 },
        { "spike on one channel only",      [] (int c, int i) { return c == 1 && i % 1000 == 500 ? -50.0f : 0.1f; }, 2 },
        { "a sine rising to +24 dB",        [] (int, int i) { return (float) (16.0 * i / 20000.0 * std::sin (0.05 * i)); }, 2 },
        { "DC far beyond full scale",       [] (int, int) { return 5.0f; }, 2 },
        { "NaN and infinity among samples", [=] (int c, int i) { return i % 7 == 0 ? (c == 0 ? nan : -inf) : (i % 11 == 0 ? inf : 0.5f); }, 2 },
        { "a third channel, unprepared",    [] (int c, int i) { return c == 2 ? 3.0f * std::sin (0.01f * i) : 0.2f; }, 3 },
    };

    for (auto& c : cases)
    {
        for (const auto blockSize : { 1, 100, 512 })
        {
            SCOPED_TRACE (std::string (c.name) + ", block size " + std::to_string (blockSize));
            const auto out = limit (c.signal, 20000, blockSize, c.channels);
            int beyond = 0;

            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < out.getNumSamples(); ++i)
                    if (! (std::abs (out.getSample (ch, i)) <= OutputLimiter::ceilingGain()))
                        ++beyond;

            EXPECT_EQ (beyond, 0);
        }
    }
}

TEST (OutputLimiter, NothingLeavesBeyondTheCeilingBetweenTheSamplesEither)
{
    // The meter first: a tone at a quarter of the rate whose samples fall 45 degrees off
    // its crests lies 3 dB above its samples.
    const auto quarterRate = [] (double amplitude)
    {
        return [=] (int, int i) { return (float) (amplitude * std::sin (twoPi * (i + 0.5) / 4.0)); };
    };

    {
        juce::AudioBuffer<float> tone (1, 4000);

        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, quarterRate (0.5) (0, i));

        ASSERT_NEAR (tone.getMagnitude (0, 4000), 0.5f * std::sqrt (0.5f), 1.0e-6f);
        ASSERT_NEAR (juce::Decibels::gainToDecibels (SignalMeasure::truePeak (tone) / 0.5), 0.0, 0.1);
    }

    std::mt19937 random (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> loudNoise (20000);

    for (auto& v : loudNoise)
        v = 16.0f * noise (random);

    struct Case
    {
        const char* name;
        Signal signal;
    };

    const Case cases[] = {
        { "samples under the ceiling, crests 3 dB over", quarterRate (0.95 * std::sqrt (2.0) * OutputLimiter::ceilingGain()) },
        { "a tone sweeping to 20 kHz at +12 dB",        [] (int c, int i) { return (float) (4.0 * std::sin (twoPi * 20000.0 * i * i / (2.0 * 20000 * rate) + c)); } },
        { "bursts of 10 kHz at +6 dB",                  [] (int, int i) { return i % 3000 < 400 ? (float) (2.0 * std::sin (twoPi * 10000.0 * i / rate + 0.3)) : 0.0f; } },
        { "noise at +24 dB",                            [&] (int c, int i) { return loudNoise[(size_t) (i + 7 * c) % loudNoise.size()]; } },
        { "a square wave at +20 dB",                    [] (int, int i) { return (i / 50) % 2 == 0 ? 10.0f : -10.0f; } },
        { "a low tone under clicks at +12 dB",          [] (int, int i) { return (float) (2.0 * std::sin (twoPi * 55.0 * i / rate) + (i % 1500 < 3 ? 2.0 : 0.0)); } },
    };

    for (auto& c : cases)
    {
        for (const auto blockSize : { 1, 100, 512 })
        {
            SCOPED_TRACE (std::string (c.name) + ", block size " + std::to_string (blockSize));
            // The signal goes on past the buffer: the meter stops short of taking its end
            // for a cut to silence.
            const auto out = limit (c.signal, 20000, blockSize);
            const auto truePeak = SignalMeasure::truePeak (out, 0, out.getNumSamples() - TruePeakDetector::numTaps);
            EXPECT_LE (truePeak, OutputLimiter::ceilingGain());
        }
    }
}

TEST (OutputLimiter, ALoudToneComesOutWholeAtTheCeiling)
{
    // A bass note, a low tom's pitch and a lead tone, 12 dB over full scale: once the gain
    // has settled it stays put, so the wave keeps its shape and sits just at the ceiling.
    for (const auto hz : { 41.2, 98.0, 880.0 })
    {
        SCOPED_TRACE (std::to_string (hz) + " Hz");
        const auto out = limit (sine (hz, 4.0), 44100, 512);
        const auto settled = out.getMagnitude (0, 22050, 22050);

        EXPECT_LE (settled, OutputLimiter::ceilingGain());
        EXPECT_GE (settled, OutputLimiter::ceilingGain() * 0.97f);
        EXPECT_LT (residueDb (out, hz, 22050, 44100), -60.0);
    }
}

TEST (OutputLimiter, GainFallsAheadOfAPeakAndComesBackSmoothly)
{
    // A quiet tone with one loud hit in it: the tone must not jump when the hit arrives or
    // leaves (no step in the gain), and the gain comes back to 1 over a tenth of a second
    // or so rather than at once (no pumping flutter), and to exactly 1 within 1.5 s.
    const auto hitAt = 20000;
    const auto signal = [&] (int, int i)
    {
        const auto tone = 0.3f * (float) std::sin (twoPi * 220.0 * i / rate);
        return i >= hitAt && i < hitAt + 300 ? tone + 6.0f : tone;
    };

    std::vector<float> gains;
    const auto out = limit (signal, 2 * 44100, 1, 2, &gains);
    ASSERT_EQ (gains.size(), 2u * 44100u);

    float largestStep = 0.0f;

    for (size_t i = 1; i < gains.size(); ++i)
        largestStep = std::max (largestStep, std::abs (gains[i] - gains[i - 1]));

    const auto lowest = *std::min_element (gains.begin(), gains.end());
    EXPECT_LT (lowest, 0.2f);                       // the hit was caught
    EXPECT_LT (largestStep, (1.0f - lowest) / 50);  // in ramps of at least 50 samples

    const auto afterHold = hitAt + 300 + (int) (0.025 * rate);
    EXPECT_LT (gains[(size_t) afterHold + 441], 0.5f);   // 10 ms into the release: still low
    EXPECT_GT (gains[(size_t) hitAt + 44100], 0.99f);     // a second later: all but back
    EXPECT_EQ (gains[(size_t) hitAt + 66150], 1.0f);      // and half a second on, exactly 1
    EXPECT_LE (out.getMagnitude (0, out.getNumSamples()), OutputLimiter::ceilingGain());
}

namespace
{
/** The limiter as it was first written, by the sample peak alone, in double: the reference
    for the attack, hold and release that the true-peak limiter keeps. Mono; the gain after
    each sample. */
std::vector<double> gainsAsFirstWritten (const std::vector<float>& input)
{
    const auto delay = (int) std::lround (OutputLimiter::lookAheadSeconds * rate);
    const auto holdLength = delay + 1 + (int) std::lround (OutputLimiter::holdSeconds * rate);
    const auto release = 1.0 - std::exp (-1.0 / (OutputLimiter::releaseSeconds * rate));
    const auto ceiling = (double) OutputLimiter::ceilingGain();

    std::deque<std::pair<double, long>> held;  // rising required gains and their indices
    std::vector<double> lack ((size_t) delay + 1, 0.0);
    double lackSum = 0.0, gain = 1.0;
    int lacking = 0;
    std::vector<double> gains;

    for (long i = 0; i < (long) input.size(); ++i)
    {
        const auto peak = std::abs ((double) input[(size_t) i]);
        const auto required = peak > ceiling ? ceiling / peak : 1.0;

        while (! held.empty() && held.front().second <= i - holdLength)
            held.pop_front();

        while (! held.empty() && held.back().first >= required)
            held.pop_back();

        held.emplace_back (required, i);

        auto& slot = lack[(size_t) (i % (delay + 1))];
        lacking -= slot > 0.0 ? 1 : 0;
        lackSum -= slot;
        slot = 1.0 - held.front().first;
        lacking += slot > 0.0 ? 1 : 0;
        lackSum += slot;
        lackSum = lacking == 0 ? 0.0 : lackSum;

        const auto target = 1.0 - lackSum / (delay + 1);

        if (target <= gain)
            gain = target;
        else
            gain = (target == 1.0 && gain > 1.0 - 1.0e-4) ? 1.0 : gain + (target - gain) * release;

        gains.push_back (gain);
    }

    return gains;
}
} // namespace

TEST (OutputLimiter, AttackHoldAndReleaseAreThoseOfTheLimiterFirstWritten)
{
    // Low sounds that swell in over a few milliseconds, whose true peaks are their samples'
    // peaks: the gain follows the first limiter's to within half a percent at every sample,
    // give or take 12 samples in time (its ramp is 11 samples shorter and a little steeper,
    // so that the true-peak filter's reach goes out at the held gain).
    const auto tone = [] (double hz, int i) { return std::sin (twoPi * hz * i / rate); };
    const auto swell = [] (int i, int from, int to, double low, double high)
    {
        // `high` from `from` to `to`, `low` elsewhere, with 5 ms raised-cosine ramps.
        const auto ramp = [] (int n) { return n <= 0 ? 0.0 : n >= 220 ? 1.0 : 0.5 - 0.5 * std::cos (twoPi * n / 440.0); };
        return low + (high - low) * ramp (i - from) * (1.0 - ramp (i - to));
    };

    struct Case
    {
        const char* name;
        std::function<double (int)> signal;
    };

    const Case cases[] = {
        { "a bass hit over a quiet tone",          [&] (int i) { return 0.3 * tone (220.0, i) + swell (i, 20000, 20400, 0.0, 3.0) * std::exp (-std::max (0, i - 20000) / 8000.0) * tone (55.0, i); } },
        { "a loud low tone and back",              [&] (int i) { return swell (i, 10000, 30000, 0.3, 2.5) * tone (98.0, i); } },
        { "two hits 15 ms apart",                  [&] (int i) { return (swell (i, 10000, 10400, 0.2, 3.0) + swell (i, 11060, 11460, 0.0, 2.8)) * tone (41.2, i); } },
        { "a second hit while the first releases", [&] (int i) { return (swell (i, 10000, 11000, 0.2, 4.0) + swell (i, 16000, 17000, 0.0, 1.8)) * tone (82.4, i); } },
        { "a quiet tone only",                     [&] (int i) { return 0.8 * tone (110.0, i); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<float> input (60000);

        for (int i = 0; i < (int) input.size(); ++i)
            input[(size_t) i] = (float) c.signal (i);

        const auto expected = gainsAsFirstWritten (input);

        OutputLimiter limiter;
        limiter.prepare (rate, 1, 1);
        std::vector<double> gains;

        for (auto x : input)
        {
            float* channel[] = { &x };
            limiter.process (channel, 1, 1);
            gains.push_back (limiter.getCurrentGain());
        }

        int apart = 0;

        for (int i = 12; i + 12 < (int) gains.size(); ++i)
        {
            auto nearest = 1.0;

            for (int shift = -12; shift <= 12; ++shift)
                nearest = std::min (nearest, std::abs (gains[(size_t) i] - expected[(size_t) (i + shift)]));

            apart += nearest > 0.005 ? 1 : 0;
        }

        EXPECT_EQ (apart, 0);
        EXPECT_NEAR (*std::min_element (gains.begin(), gains.end()), *std::min_element (expected.begin(), expected.end()), 1.0e-3);
        EXPECT_NEAR (gains.back(), expected.back(), 1.0e-5) << "released alike";
    }
}

TEST (OutputLimiter, ChannelsShareOneGain)
{
    // A loud left channel turns the right one down by the same factor: the image stays.
    const auto out = limit ([] (int c, int i) { return (float) ((c == 0 ? 3.0 : 0.3) * std::sin (0.02 * i)); }, 20000, 256);

    for (int i = 10000; i < 20000; i += 37)
    {
        if (std::abs (out.getSample (1, i)) > 1.0e-3f)
        {
            EXPECT_NEAR (out.getSample (0, i) / out.getSample (1, i), 10.0f, 1.0e-3f);
        }
    }
}

TEST (OutputLimiter, ProcessAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocations are not counted under a sanitizer";

    OutputLimiter limiter;
    limiter.prepare (rate, 512);
    juce::AudioBuffer<float> buffer (2, 512);

    for (int i = 0; i < 512; ++i)
        buffer.setSample (0, i, 5.0f * std::sin (0.1f * i));

    const AllocationCounter allocations;

    for (int block = 0; block < 100; ++block)
        limiter.process (buffer, 0, 512);

    EXPECT_EQ (allocations.getCount(), 0);
}
