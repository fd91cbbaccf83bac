// The sliders' band filter: a peaking filter that lifts its centre by the square of its gain
// factor and passes the rest at unity; and the engine's calls that set it on both output
// channels and on the loop's filter source at once, and clear it again.

#include "helpers/FixtureSampleSet.h"
#include "helpers/SoundRig.h"
#include "sound/BandPass.h"

#include <gtest/gtest.h>

#include <complex>

namespace
{
/** The filter's gain at `hz`, from its normalised coefficients b0 b1 b2 a1 a2. */
double gainAt (const juce::IIRCoefficients& c, double hz, double rate)
{
    const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / rate);
    const auto* k = c.coefficients;
    return std::abs (((double) k[0] + (double) k[1] * z + (double) k[2] * z * z)
                     / (1.0 + (double) k[3] * z + (double) k[4] * z * z));
}

double decibels (double gain) { return 20.0 * std::log10 (gain); }
} // namespace

TEST (BandPass, LiftsTheCentreBySquareOfTheGainFactorAndPassesTheRest)
{
    struct Case { double f, q, gainFactor, centreDb; };

    const Case cases[] = {
        { 200.0, 0.5, 4.0, 24.08 },     // a slider at its left end, untouched pressure
        { 2700.0, 3.5, 4.0, 24.08 },
        { 5200.0, 7.5, 4.0, 24.08 },    // right end, full pressure on a vertical slider
        { 1000.0, 2.0, 2.0, 12.04 },
        { 1000.0, 2.0, 1.0, 0.0 },      // a gain factor of 1 changes nothing
        { 1000.0, 2.0, 0.5, -12.04 },   // below 1 it cuts
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.f) + " Hz, Q " + juce::String (c.q) + ", gain factor " + juce::String (c.gainFactor));
        const auto coefficients = makeBandPass (44100.0, c.f, c.q, c.gainFactor);

        EXPECT_NEAR (decibels (gainAt (coefficients, c.f, 44100.0)), c.centreDb, 0.01);
        EXPECT_NEAR (decibels (gainAt (coefficients, 0.0, 44100.0)), 0.0, 0.01) << "unity at DC (coefficients are single precision)";
        EXPECT_NEAR (decibels (gainAt (coefficients, 22050.0, 44100.0)), 0.0, 0.01) << "unity at Nyquist";
    }
}

TEST (BandPass, HigherQNarrowsTheBand)
{
    const auto wide = makeBandPass (44100.0, 1000.0, 0.5, 4.0);
    const auto narrow = makeBandPass (44100.0, 1000.0, 7.5, 4.0);

    // An octave above the centre the wide band still lifts a lot, the narrow one hardly.
    EXPECT_GT (decibels (gainAt (wide, 2000.0, 44100.0)), 10.0);
    EXPECT_LT (decibels (gainAt (narrow, 2000.0, 44100.0)), 2.0);
}

TEST (BandPass, CentreBelowTwoHertzIsTakenAsTwo)
{
    const auto atZero = makeBandPass (44100.0, 0.0, 1.0, 4.0);
    const auto atTwo = makeBandPass (44100.0, 2.0, 1.0, 4.0);

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (atZero.coefficients[i], atTwo.coefficients[i]) << i;
}

//==============================================================================
TEST (AudioEngineBand, SetsBothChannelsAndTheLoopThenClearsThemAll)
{
    FixtureSampleSet fixture;

    // The fixture loop is one frame of 1.0: each start of the loop is its filter's impulse
    // response, scaled by the voice's first attack step. The first block hears the start
    // while the band fades in; once its ring has died away, the count moves on to the next
    // bar line, and the last block hears the next start through the whole band.
    struct Blocks
    {
        juce::AudioBuffer<float> first { 2, 256 }, atTheBar { 2, 256 };
        bool bandActive = false;
    };

    auto loopBlocks = [&] (const std::function<void (AudioEngine&)>& change)
    {
        SoundRig rig (fixture.getFolder());
        change (rig.engine);
        Blocks blocks;
        blocks.bandActive = rig.engine.isBandActive();
        juce::AudioBuffer<float> engineOut (2, 4096), loopOut (2, 4096);
        rig.renderBlock (engineOut, blocks.first, 256);
        rig.renderBlock (engineOut, loopOut, 4096);
        rig.sampler.skipSamplesTo (AudioEngine::barLength - 1);
        rig.renderBlock (engineOut, blocks.atTheBar, 256);
        return blocks;
    };

    const auto dry = loopBlocks ([] (AudioEngine&) {});
    const auto banded = loopBlocks ([] (AudioEngine& e) { e.setBand (3000.0, 2.0, 4.0); });
    const auto cleared = loopBlocks ([] (AudioEngine& e) { e.setBand (3000.0, 2.0, 4.0); e.clearBand(); });
    const auto restarted = loopBlocks ([] (AudioEngine& e) { e.setBand (3000.0, 2.0, 4.0); e.prepareToPlay (512, 44100.0); });

    EXPECT_FALSE (dry.bandActive);
    EXPECT_TRUE (banded.bandActive);
    EXPECT_FALSE (cleared.bandActive);
    EXPECT_FALSE (restarted.bandActive) << "a device restart leaves the engine's filters inactive";

    // The loop went through the band: its impulse response, which a plain filter with the
    // same coefficients gives too, scaled by the band's level stage (which lowers it).
    const auto coefficients = makeBandPass (44100.0, 3000.0, 2.0, 4.0);
    juce::IIRFilter reference;
    reference.setCoefficients (coefficients);
    const auto impulse = dry.first.getSample (0, 0);
    ASSERT_NE (impulse, 0.0f);
    ASSERT_EQ (dry.atTheBar.getSample (0, 0), impulse) << "the loop starts again on the bar line";
    const auto levelGain = banded.atTheBar.getSample (0, 0) / reference.processSingleSampleRaw (impulse);
    EXPECT_GT (levelGain, 0.1f);
    EXPECT_LT (levelGain, 0.9f);

    for (int i = 1; i < 64; ++i)
    {
        const auto expected = levelGain * reference.processSingleSampleRaw (0.0f);
        ASSERT_NEAR (banded.atTheBar.getSample (0, i), expected, 1e-6f) << "at " << i;
        ASSERT_EQ (banded.atTheBar.getSample (1, i), banded.atTheBar.getSample (0, i)) << "both channels, at " << i;
        ASSERT_EQ (cleared.first.getSample (0, i), dry.first.getSample (0, i)) << "cleared: unfiltered, at " << i;
        ASSERT_EQ (cleared.atTheBar.getSample (0, i), dry.atTheBar.getSample (0, i)) << "cleared: unfiltered, at " << i;
    }

    // Both of the engine's channels hold the same band, and so does the loop's filter source.
    SoundRig rig (fixture.getFolder());
    rig.engine.setBand (3000.0, 2.0, 4.0);
    const auto expected = makeBandPass (44100.0, 3000.0, 2.0, 4.0);

    const BandFilter* bands[] = { &rig.engine.getBand(), &rig.samplerFilter.getBand() };

    for (const auto* band : bands)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ (band->getCoefficients().coefficients[k], expected.coefficients[k]);
}
