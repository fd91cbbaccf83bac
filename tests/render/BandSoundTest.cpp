// The sliders' band as a mixing engineer hears it in the renderer's output, over the loop and
// repeating pads: no click where it starts, stops or jumps, the mix about as loud with it as
// without it, and the output limiter hardly working under a sweep.

#include "render/RenderTestKit.h"

#include "sound/BeatGrid.h"
#include "helpers/SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>

namespace
{
using Level = PerformanceScore::Level;
using RenderTestKit::blockStartAt;
using RenderTestKit::timeAtBeat;

/** The music under the band: the loop, and keys and bass held into repeat (banks 3 and 2). */
PerformanceScore music (double fromBeat, double toBeat)
{
    PerformanceScore score;
    score.padTouch (0, fromBeat, 8, 100, 30, 30);        // keys, quarters
    score.padTouch (0, fromBeat + 0.25, 0, 30, 30, 70);  // bass, eighths
    score.padRelease (0, toBeat, 8);
    score.padRelease (0, toBeat, 0);
    return score;
}

/** The largest step from one sample to the next, over both channels, in [from, to). */
float largestStep (const juce::AudioBuffer<float>& audio, juce::int64 from, juce::int64 to)
{
    float largest = 0.0f;

    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (auto i = from; i < to; ++i)
            largest = std::max (largest, std::abs (audio.getSample (c, (int) i) - audio.getSample (c, (int) i - 1)));

    return largest;
}

/** The 99th percentile of the steps, over both channels, in [from, to). */
float stepPercentile99 (const juce::AudioBuffer<float>& audio, juce::int64 from, juce::int64 to)
{
    std::vector<float> steps;

    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (auto i = from; i < to; ++i)
            steps.push_back (std::abs (audio.getSample (c, (int) i) - audio.getSample (c, (int) i - 1)));

    const auto at = steps.begin() + (long) (0.99 * (double) (steps.size() - 1));
    std::nth_element (steps.begin(), at, steps.end());
    return *at;
}

float decibels (float gain) { return juce::Decibels::gainToDecibels (gain, -200.0f); }
} // namespace

//==============================================================================
TEST (BandSound, NoEventStepsFurtherThanTheMusicBeforeIt)
{
    // Horizontal slider One over the music, touched lightly (the widest band, which lifts
    // most), each event between two sixteenths of the loop: the band switched on at 239 Hz,
    // jumped to 5200 Hz and back, let go while it lifts, and switched on again after that
    // earlier use.
    struct Event { double beat; const char* what; };
    const Event events[] = {
        { 4.375, "switched on" },
        { 6.375, "jumped from 239 Hz to 5200 Hz" },
        { 8.375, "jumped from 5200 Hz to 239 Hz" },
        { 10.375, "let go" },
        { 12.375, "switched on again" },
        { 14.375, "let go again" },
    };

    auto score = music (1.0, 16.0);
    const char* const slider = "HSlider One";
    score.touch (0, events[0].beat, slider);
    score.level (0, events[0].beat, slider, Level::pressure, 0);
    score.level (0, events[0].beat, slider, Level::location, 1);
    score.level (0, events[1].beat, slider, Level::location, 127);
    score.level (0, events[2].beat, slider, Level::location, 1);
    score.release (0, events[3].beat, slider);
    score.touch (0, events[4].beat, slider);
    score.level (0, events[4].beat, slider, Level::location, 1);
    score.release (0, events[5].beat, slider);

    const auto out = RenderTestKit::render (score, 17.0);
    ASSERT_EQ (out.status, 0) << out.messages;

    for (const auto& event : events)
    {
        // The block that holds the event's time is the first to hear it: a band switched or
        // moved at once steps there, from the last sample before it to the first after.
        const auto heard = blockStartAt (timeAtBeat (event.beat));
        const auto music = stepPercentile99 (out.audio, heard - 441, heard);
        const auto step = largestStep (out.audio, heard, heard + 1);
        std::cout << "band " << event.what << ": step " << step << ", " << decibels (step / music)
                  << " dB against the music's 99th percentile in the 10 ms before (" << music << ")" << std::endl;
        EXPECT_LE (step, music) << event.what;
    }
}

TEST (BandSound, ASweepKeepsTheMixAsLoudAsWithoutIt)
{
    // Horizontal slider Two swept across its length over two bars of the music, touched
    // lightly (the widest band), half way and hard (the narrowest): integrated loudness
    // over the sweep, with the band and without it.
    constexpr double from = 3.0, to = 11.0, end = 13.0;
    const auto plain = RenderTestKit::render (music (1.0, end), end);
    ASSERT_EQ (plain.status, 0) << plain.messages;

    const auto start = (int) blockStartAt (timeAtBeat (from));
    const auto length = (int) blockStartAt (timeAtBeat (to)) - start;
    const auto without = SignalMeasure::integratedLoudness (plain.audio, start, length, BeatGrid::sampleRate);

    for (const int pressure : { 0, 64, 127 })
    {
        auto score = music (1.0, end);
        score.touch (0, from, "HSlider Two");
        score.level (0, from, "HSlider Two", Level::pressure, pressure);
        score.sweep (0, from, to, "HSlider Two", Level::location, 0, 127, 1.0 / 8.0);
        score.release (0, to, "HSlider Two");

        const auto swept = RenderTestKit::render (score, end);
        ASSERT_EQ (swept.status, 0) << swept.messages;
        const auto with = SignalMeasure::integratedLoudness (swept.audio, start, length, BeatGrid::sampleRate);
        std::cout << "sweep at pressure " << pressure << ": " << with << " LUFS with the band, " << without
                  << " LUFS without it" << std::endl;
        EXPECT_NEAR (with, without, 3.0) << "pressure " << pressure;
    }
}

//==============================================================================
namespace
{
/** The output limiter's gain reduction in dB over [from, to) of a render, in 1 ms windows
    that sound: the render against the same performance on the sample set at half its
    level, made as loud again, which the limiter leaves untouched. (The sine voices are
    not in the set and stay as they are: at half level their share, and the band's level
    stage's memory of them, stay small.) */
std::vector<double> gainReductionDb (const std::function<RenderTestKit::Outputs (const juce::File& samples)>& render,
                                     juce::int64 from, juce::int64 to)
{
    constexpr float scale = 0.5f;
    static const RenderTestKit::ScaledSampleSet quiet (scale);

    const auto limited = render (RenderTestKit::sampleSet());
    const auto unlimited = render (quiet.folder);
    EXPECT_EQ (limited.status, 0) << limited.messages;
    EXPECT_EQ (unlimited.status, 0) << unlimited.messages;
    EXPECT_LT (unlimited.audio.getMagnitude (0, unlimited.audio.getNumSamples()), juce::Decibels::decibelsToGain (-3.0f))
        << "the limiter leaves the render at half level untouched";

    std::vector<double> reduction;
    constexpr int window = 44;

    for (auto at = from; at + window <= to; at += window)
    {
        double a = 0.0, u = 0.0;

        for (int c = 0; c < 2; ++c)
            for (auto i = at; i < at + window; ++i)
            {
                a += juce::square ((double) limited.audio.getSample (c, (int) i));
                u += juce::square ((double) unlimited.audio.getSample (c, (int) i) / scale);
            }

        if (u > window * 1.0e-6)
            reduction.push_back (-10.0 * std::log10 (a / u));
    }

    return reduction;
}

double percentile (std::vector<double> values, double p)
{
    const auto at = values.begin() + (long) (p * (double) (values.size() - 1));
    std::nth_element (values.begin(), at, values.end());
    return *at;
}

void expectLimiterReduction (const char* what, const std::vector<double>& reduction, double p95Limit)
{
    ASSERT_FALSE (reduction.empty());
    const auto p50 = percentile (reduction, 0.5), p95 = percentile (reduction, 0.95);
    const auto deepest = *std::max_element (reduction.begin(), reduction.end());
    const auto working = (double) std::count_if (reduction.begin(), reduction.end(), [] (double r) { return r > 0.1; }) / (double) reduction.size();
    std::cout << what << ": limiter gain reduction median " << p50 << " dB, 95th percentile " << p95 << " dB, deepest "
              << deepest << " dB, over 0.1 dB " << 100.0 * working << "% of the time" << std::endl;
    EXPECT_LE (p95, p95Limit) << what;
}
} // namespace

TEST (BandSound, TheLimiterHardlyWorksUnderASweep)
{
    // The music with a closed hat in sixteenths on top, and horizontal slider Three pressed
    // as in the demo's finale and swept down across its length, over two bars.
    constexpr double from = 3.0, to = 11.0, end = 12.0;
    auto score = music (1.0, end);
    score.padTouch (0, 1.5, 5, 30, 100, 105);
    score.padRelease (0, end, 5);
    score.touch (0, from, "HSlider Three");
    score.level (0, from, "HSlider Three", Level::pressure, 90);
    score.sweep (0, from, to, "HSlider Three", Level::location, 127, 0, 1.0 / 8.0);
    score.release (0, to, "HSlider Three");

    expectLimiterReduction ("a sweep over the loop and repeating pads",
                            gainReductionDb ([&] (const juce::File& samples) { return RenderTestKit::render (score, end, {}, samples); },
                                             blockStartAt (timeAtBeat (from)), blockStartAt (timeAtBeat (to))),
                            2.0);

    // The demo's finale: its last bar, where a slider sweeps over everything.
    const juce::File demo (VORNA_DEMO_PERFORMANCE);
    expectLimiterReduction ("the demo's finale",
                            gainReductionDb ([&] (const juce::File& samples) { return RenderTestKit::render (demo, {}, samples); },
                                             blockStartAt (timeAtBeat (64.0)), blockStartAt (timeAtBeat (68.0))),
                            2.0);
}


