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

    // The fixture loop starts with one frame of 1.0: the loop's first block is its filter's
    // impulse response, scaled by the voice's first attack step.
    auto firstLoopBlock = [&] (const std::function<void (AudioEngine&)>& change)
    {
        SoundRig rig (fixture.getFolder());
        change (rig.engine);
        juce::AudioBuffer<float> engineOut (2, 256), loopOut (2, 256);
        rig.renderBlock (engineOut, loopOut, 256);
        return std::make_pair (loopOut, rig.engine.isBandActive());
    };

    const auto [dry, dryActive] = firstLoopBlock ([] (AudioEngine&) {});
    const auto [banded, bandActive] = firstLoopBlock ([] (AudioEngine& e) { e.setBand (3000.0, 2.0, 4.0); });
    const auto [cleared, clearedActive] = firstLoopBlock ([] (AudioEngine& e) { e.setBand (3000.0, 2.0, 4.0); e.clearBand(); });
    const auto [restarted, restartedActive] = firstLoopBlock ([] (AudioEngine& e) { e.setBand (3000.0, 2.0, 4.0); e.prepareToPlay (512, 44100.0); });

    EXPECT_FALSE (dryActive);
    EXPECT_TRUE (bandActive);
    EXPECT_FALSE (clearedActive);
    EXPECT_FALSE (restartedActive) << "a device restart leaves the engine's filters inactive";

    // The loop went through the band: its impulse response, which a plain filter with the
    // same coefficients gives too.
    juce::IIRFilter reference;
    reference.setCoefficients (makeBandPass (44100.0, 3000.0, 2.0, 4.0));
    const auto impulse = dry.getSample (0, 0);
    ASSERT_NE (impulse, 0.0f);

    for (int i = 0; i < 64; ++i)
    {
        const auto expected = reference.processSingleSampleRaw (i == 0 ? impulse : 0.0f);
        ASSERT_NEAR (banded.getSample (0, i), expected, 1e-6f) << "at " << i;
        ASSERT_EQ (banded.getSample (1, i), banded.getSample (0, i)) << "both channels, at " << i;
        ASSERT_EQ (cleared.getSample (0, i), dry.getSample (0, i)) << "cleared: unfiltered, at " << i;
    }

    // Both of the engine's own filters hold the same band.
    SoundRig rig (fixture.getFolder());
    rig.engine.setBand (3000.0, 2.0, 4.0);
    const auto expected = makeBandPass (44100.0, 3000.0, 2.0, 4.0);

    for (int channel = 0; channel < 2; ++channel)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ (rig.engine.getFilter (channel).getCoefficients().coefficients[k], expected.coefficients[k]);
}
