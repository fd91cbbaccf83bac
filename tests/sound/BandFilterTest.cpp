// The sliders' band as a filter of its own: its level stage takes back what the band adds to
// the sound it is given (and to a mix, when two bands share it), and switched off and on again
// it passes the sound untouched and then starts afresh.

#include "sound/BandFilter.h"
#include "sound/BandPass.h"
#include "sound/BeatGrid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = BeatGrid::sampleRate;

/** `seconds` of a sine of `hz` at `amplitude`, on both channels. */
juce::AudioBuffer<float> sine (double hz, float amplitude, double seconds)
{
    juce::AudioBuffer<float> buffer (2, (int) (seconds * rate));

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));

    return buffer;
}

/** `seconds` of noise with its power below `hz` (a bass-heavy sound) or above it, the same
    on both channels. */
juce::AudioBuffer<float> noise (bool below, double hz, double seconds)
{
    juce::Random random (19);
    juce::IIRFilter filter;
    filter.setCoefficients (below ? juce::IIRCoefficients::makeLowPass (rate, hz) : juce::IIRCoefficients::makeHighPass (rate, hz));
    juce::AudioBuffer<float> buffer (2, (int) (seconds * rate));

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto x = 0.2f * filter.processSingleSampleRaw (random.nextFloat() * 2.0f - 1.0f);
        buffer.setSample (0, i, x);
        buffer.setSample (1, i, x);
    }

    return buffer;
}

/** Runs each band over its buffer (all of one length) in place, block by block, as the
    audio thread runs the pads' and the loop's. */
void run (std::initializer_list<std::pair<BandFilter*, juce::AudioBuffer<float>*>> bands)
{
    const auto length = bands.begin()->second->getNumSamples();

    for (int at = 0; at < length; at += 512)
    {
        for (auto [band, buffer] : bands)
        {
            float* channels[] = { buffer->getWritePointer (0, at), buffer->getWritePointer (1, at) };
            band->process (channels, 2, juce::jmin (512, length - at));
        }
    }
}

void run (BandFilter& band, juce::AudioBuffer<float>& buffer) { run ({ { &band, &buffer } }); }

float lastSecondRms (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getRMSLevel (0, buffer.getNumSamples() - (int) rate, (int) rate);
}

float decibels (float gain) { return juce::Decibels::gainToDecibels (gain); }
} // namespace

TEST (BandFilter, LevelStageTakesBackWhatTheBandAddsToTheSoundItIsGiven)
{
    // A band at 300 Hz lifts a sound whose power lies below 300 Hz by some 13 dB and one
    // whose power lies above 3 kHz hardly at all: the level stage brings either back to
    // about its own level.
    const auto band = makeBandPass (rate, 300.0, 2.0, 4.0);

    for (const bool bassHeavy : { true, false })
    {
        SCOPED_TRACE (bassHeavy ? "bass" : "treble");
        auto sound = noise (bassHeavy, bassHeavy ? 300.0 : 3000.0, 4.0);
        auto lifted = sound;
        const auto dry = lastSecondRms (sound);

        juce::IIRFilter plain;
        plain.setCoefficients (band);
        plain.processSamples (lifted.getWritePointer (0), lifted.getNumSamples());

        BandFilter filter;
        filter.setBand (band);
        run (filter, sound);

        std::cout << (bassHeavy ? "bass" : "treble") << ": the band lifts it by " << decibels (lastSecondRms (lifted) / dry)
                  << " dB, with its level stage by " << decibels (lastSecondRms (sound) / dry) << " dB" << std::endl;
        EXPECT_NEAR (decibels (lastSecondRms (sound) / dry), 0.0f, 1.0f);
    }
}

TEST (BandFilter, TwoBandsShareOneLevelForTheirMix)
{
    // The pads hold the treble, the loop as loud a bass; a band at 300 Hz over both. Each on
    // its own would keep its own loudness; sharing, they keep the mix's, with one level: the
    // loop comes out louder than it went in, the pads quieter, and the mix as loud as before.
    const auto band = makeBandPass (rate, 300.0, 2.0, 4.0);
    auto pads = noise (false, 3000.0, 4.0), loop = noise (true, 300.0, 4.0);
    loop.applyGain (lastSecondRms (pads) / lastSecondRms (loop));
    const auto dry = lastSecondRms (pads);

    BandFilter padBand, loopBand;
    BandFilter::shareLevel (padBand, loopBand);
    padBand.setBand (band);
    loopBand.setBand (band);
    run ({ { &padBand, &pads }, { &loopBand, &loop } });

    const auto padsOut = lastSecondRms (pads), loopOut = lastSecondRms (loop);
    EXPECT_LT (decibels (padsOut / dry), -6.0f);
    EXPECT_GT (decibels (loopOut / dry), 3.0f);
    EXPECT_NEAR (decibels (std::sqrt (padsOut * padsOut + loopOut * loopOut) / (std::sqrt (2.0f) * dry)), 0.0f, 1.0f)
        << "the mix keeps its loudness";
}

TEST (BandFilter, OffItPassesTheSoundUntouchedAndOnAgainItStartsAfresh)
{
    // A band used once, cleared and set again, against a band set for the first time: once
    // faded out it passes the sound bit for bit, and once on again it sounds exactly as new
    // (nothing of its earlier ring is left in it).
    const auto first = makeBandPass (rate, 250.0, 0.5, 4.0), second = makeBandPass (rate, 2000.0, 3.0, 4.0);
    BandFilter used, fresh;
    used.setBand (first);

    auto tone = sine (250.0, 0.3f, 1.0);
    run (used, tone);
    auto freshTone = sine (250.0, 0.3f, 1.0);
    run (fresh, freshTone);

    used.clear();
    auto passed = sine (250.0, 0.3f, 0.1);
    const auto original = passed;
    run (used, passed);

    for (int i = BandFilter::fadeSamples; i < passed.getNumSamples(); ++i)
        ASSERT_EQ (passed.getSample (0, i), original.getSample (0, i)) << "at " << i;

    used.setBand (second);
    fresh.setBand (second);
    auto again = sine (250.0, 0.3f, 0.5), freshAgain = again;
    run (used, again);
    run (fresh, freshAgain);

    for (int i = 0; i < again.getNumSamples(); ++i)
        ASSERT_NEAR (again.getSample (0, i), freshAgain.getSample (0, i), 1.0e-4f) << "at " << i;
}

TEST (BandFilter, OnceFadedInItIsThePlainBandTimesItsLevelInBlocksOfAnySize)
{
    // Both channels different, against a plain direct form I in double on the very
    // coefficients given: once the fade has ended, each output sample is the plain band's
    // times the level stage's gain, which hardly moves over steady noise.
    const auto band = makeBandPass (rate, 1000.0, 2.0, 4.0);
    const auto length = (int) rate;
    juce::Random random (5);
    juce::AudioBuffer<float> input (2, length);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            input.setSample (c, i, 0.2f * (random.nextFloat() - 0.5f));

    for (const int blockSize : { 1, 7, 32, 33, 512, 997 })
    {
        SCOPED_TRACE (blockSize);
        BandFilter filter;
        filter.setBand (band);
        auto output = input;

        for (int at = 0; at < length; at += blockSize)
        {
            float* channels[] = { output.getWritePointer (0, at), output.getWritePointer (1, at) };
            filter.process (channels, 2, juce::jmin (blockSize, length - at));
        }

        for (int c = 0; c < 2; ++c)
        {
            const auto* k = band.coefficients;
            double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
            double lowest = 1.0e9, highest = -1.0e9;

            for (int i = 0; i < length; ++i)
            {
                const double x = input.getSample (c, i);
                const auto y = k[0] * x + k[1] * x1 + k[2] * x2 - k[3] * y1 - k[4] * y2;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;

                if (i >= length / 2 && std::abs (y) > 0.05)
                {
                    const auto gain = output.getSample (c, i) / y;
                    lowest = std::min (lowest, gain);
                    highest = std::max (highest, gain);
                }
            }

            EXPECT_LT (highest - lowest, 0.01 * lowest) << "channel " << c << ": gain " << lowest << " to " << highest;
            EXPECT_LT (lowest, 1.0) << "the level stage takes back what the band adds";
        }
    }
}
