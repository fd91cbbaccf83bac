#include "helpers/ComponentSnapshot.h"
#include "helpers/ReferenceImage.h"
#include "helpers/SoundRig.h"
#include "sound/BandPass.h"
#include "helpers/FixtureSampleSet.h"
#include "widgets/HorizontalSlider.h"
#include "widgets/Drawing.h"
#include "widgets/VerticalSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
/** Both band filters' coefficients match the band of centre `f` and quality `q`. */
void expectBand (const AudioEngine& engine, double f, double q, const std::string& what)
{
    const auto expected = makeBandPass (AudioEngine::fixedSampleRate, f, q, 4.0);
    EXPECT_TRUE (engine.isBandActive()) << what;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR (engine.getFilter (channel).getCoefficients().coefficients[i], expected.coefficients[i], 2.0e-6)
                << what << ", filter " << channel << ", coefficient " << i;
}

double frequencyOf (float v) { return 5000.0 * v / 127.0 + 200.0; }

/** Two sliders of either orientation on the engine of a sound rig. */
struct SliderRig
{
    std::unique_ptr<BandSlider> make (bool vertical)
    {
        if (vertical)
            return std::make_unique<VerticalSlider> (&rig.engine);

        return std::make_unique<HorizontalSlider> (&rig.engine);
    }

    FixtureSampleSet set;
    SoundRig rig { set.getFolder() };
};
} // namespace

//==============================================================================
TEST (BandSlider, LocationAndPressureInPixels)
{
    HorizontalSlider h (nullptr);
    VerticalSlider v (nullptr);

    const struct { float value, horizontalLoc, verticalLoc; } cases[] = {
        { 0.0f, 0.0f, 154.0f },     // left end; bottom
        { 64.0f, 154.0f * 64.0f / 127.0f, 154.0f * (1.0f - 64.0f / 127.0f) },
        { 127.0f, 154.0f, 0.0f },   // right end; top
    };

    for (const auto& c : cases)
    {
        h.setLoc (c.value);
        v.setLoc (c.value);
        EXPECT_FLOAT_EQ (h.getLoc(), c.horizontalLoc) << c.value;
        EXPECT_FLOAT_EQ (v.getLoc(), c.verticalLoc) << c.value;
    }

    h.setPressure (127.0f);
    v.setPressure (127.0f);
    EXPECT_EQ (h.getPressure(), 26.0f);
    EXPECT_EQ (v.getPressure(), 30.0f);

    EXPECT_FALSE (h.isTouched());
    h.setState (true);
    EXPECT_TRUE (h.isTouched());
    EXPECT_EQ (h.getPressure(), 26.0f) << "a touch keeps what was stored";
}

TEST (BandSlider, LocationSetsTheBandWithTheQOfThePressureStoredBefore)
{
    enum What { pressure, location };

    struct Step
    {
        What what;
        float value;
    };

    const struct
    {
        bool vertical;
        std::vector<Step> steps;
        double f, q;
        const char* what;
    } cases[] = {
        { false, { { location, 0 } }, 200.0, 0.5, "horizontal left end" },
        { false, { { location, 127 } }, 5200.0, 0.5, "horizontal right end" },
        { true, { { location, 0 } }, 200.0, 0.5, "vertical bottom" },
        { true, { { location, 127 } }, 5200.0, 0.5, "vertical top" },
        { false, { { pressure, 127 }, { location, 64 } }, frequencyOf (64), 0.5 + 7.0 * 26.0 / 30.0, "horizontal, hardest" },
        { true, { { pressure, 127 }, { location, 64 } }, frequencyOf (64), 7.5, "vertical, hardest" },
        { true, { { pressure, 60 }, { location, 30 } }, frequencyOf (30), 0.5 + 7.0 * (30.0 * 60.0 / 127.0) / 30.0, "vertical, 60" },
        { false, { { location, 64 }, { pressure, 127 } }, frequencyOf (64), 0.5, "a pressure waits for the next location" },
        { false, { { pressure, 127 }, { location, 64 }, { pressure, 0 }, { location, 100 } }, frequencyOf (100), 0.5, "pressure back to 0" },
    };

    for (const auto& c : cases)
    {
        SliderRig s;
        auto slider = s.make (c.vertical);

        for (const auto& step : c.steps)
        {
            if (step.what == pressure)
                slider->setPressure (step.value);
            else
                slider->setLoc (step.value);
        }

        expectBand (s.rig.engine, c.f, c.q, c.what);
    }
}

TEST (BandSlider, AllSlidersShareOneBandAndEachItsOwnPressure)
{
    SliderRig s;
    auto hard = s.make (false);
    auto light = s.make (true);

    hard->setPressure (127.0f);
    hard->setLoc (10.0f);
    light->setLoc (100.0f);
    expectBand (s.rig.engine, frequencyOf (100), 0.5, "the last location wins, with its own slider's pressure");

    hard->setLoc (20.0f);
    expectBand (s.rig.engine, frequencyOf (20), 0.5 + 7.0 * 26.0 / 30.0, "and back");
}

TEST (BandSlider, AnyReleaseLetsEverySoundPassUnchanged)
{
    // The same notes rendered by a rig whose band was set and released, and by one never filtered.
    SliderRig touched, untouched;
    auto h = touched.make (false);
    auto v = touched.make (true);

    // One bar, which holds one start of the loop, and a pad note.
    const auto render = [] (SoundRig& rig)
    {
        constexpr int blockSize = 512;
        juce::AudioBuffer<float> engineOut (2, AudioEngine::barLength), loopOut (2, AudioEngine::barLength);
        juce::AudioBuffer<float> engineBlock (2, blockSize), loopBlock (2, blockSize);
        rig.engine.sampleSynth.noteOn (1, 40, AudioEngine::noteVelocity);

        for (int start = 0; start < AudioEngine::barLength; start += blockSize)
        {
            const auto n = juce::jmin (blockSize, AudioEngine::barLength - start);
            rig.renderBlock (engineBlock, loopBlock, n);

            for (int c = 0; c < 2; ++c)
            {
                engineOut.copyFrom (c, start, engineBlock, c, 0, n);
                loopOut.copyFrom (c, start, loopBlock, c, 0, n);
            }
        }

        return std::make_pair (engineOut, loopOut);
    };

    const auto identical = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (c, i) != b.getSample (c, i))
                    return false;

        return true;
    };

    h->setState (true);
    h->setPressure (127.0f);
    h->setLoc (64.0f);
    v->setState (true);
    v->setLoc (30.0f);

    auto filtered = render (touched.rig);
    auto plain = render (untouched.rig);
    EXPECT_FALSE (identical (filtered.first, plain.first)) << "the band shapes the pads";
    EXPECT_FALSE (identical (filtered.second, plain.second)) << "and the loop";

    // One slider lets go while the other is still touched: the band is off for both.
    v->setState (false);
    EXPECT_FALSE (touched.rig.engine.isBandActive());
    filtered = render (touched.rig);
    plain = render (untouched.rig);
    EXPECT_TRUE (identical (filtered.first, plain.first)) << "both band filters pass the pads unchanged";
    EXPECT_TRUE (identical (filtered.second, plain.second)) << "the loop's filter passes it unchanged";

    // A touch alone sets no band; the touched slider's next location does.
    v->setState (true);
    EXPECT_FALSE (touched.rig.engine.isBandActive());
    h->setLoc (100.0f);
    expectBand (touched.rig.engine, frequencyOf (100), 0.5 + 7.0 * 26.0 / 30.0, "the next location");
}

//==============================================================================
namespace
{
/** A slider of either orientation at its size on the surface, with its picture. */
struct DrawnSlider
{
    explicit DrawnSlider (bool isVertical) : vertical (isVertical)
    {
        if (vertical)
            slider = std::make_unique<VerticalSlider> (nullptr);
        else
            slider = std::make_unique<HorizontalSlider> (nullptr);

        slider->setSize (vertical ? 40 : 168, vertical ? 168 : 40);
    }

    juce::Image picture() { return ComponentSnapshot::render (*slider); }

    /** The pixel at `along` the track and `across` it, in the horizontal slider's terms. */
    static juce::Colour at (const juce::Image& image, bool vertical, float along, float across)
    {
        const auto x = juce::roundToInt (std::floor (vertical ? across : along));
        const auto y = juce::roundToInt (std::floor (vertical ? along : across));
        return ComponentSnapshot::pixel (image, x, y);
    }

    bool vertical;
    std::unique_ptr<BandSlider> slider;
};

/** The light body, white to 0xFFE4E4E4, with nothing drawn over it. */
bool isBody (juce::Colour c) { return c.getRed() >= 0xC8 && c.getGreen() >= 0xC8 && c.getBlue() >= 0xC8; }

/** The knob's ring: dark grey. */
bool isRing (juce::Colour c) { return c.getRed() < 0x80 && c.getGreen() < 0x80 && c.getBlue() < 0x80; }
} // namespace

TEST (BandSliderPicture, KnobAndBandWhereLocationAndPressurePutThem)
{
    for (const bool vertical : { false, true })
    {
        for (const float value : { 0.0f, 64.0f, 127.0f })
        {
            SCOPED_TRACE ((vertical ? "vertical, " : "horizontal, ") + std::to_string ((int) value));
            DrawnSlider s (vertical);
            s.slider->setState (true);
            s.slider->setLoc (value);
            s.slider->setPressure (value);
            const auto image = s.picture();
            const auto at = [&] (float along, float across) { return DrawnSlider::at (image, vertical, along, across); };

            // The knob's ring, 10 pixels from the knob's centre (counted from the left end, or
            // from the bottom end of a vertical slider), seen on its side towards the middle of
            // the track, where no outline covers it; inside the ring the glow shows.
            const auto knob = 8.0f + 154.0f * (vertical ? 1.0f - value / 127.0f : value / 127.0f);
            const auto inwards = knob > 85.0f ? -7.0f : 7.0f;
            EXPECT_TRUE (isRing (at (knob + inwards, 19.0f - 7.0f)));
            EXPECT_TRUE (isRing (at (knob + inwards, 19.0f + 7.0f)));
            EXPECT_FALSE (isRing (at (knob + inwards / 2.0f, 19.0f - 3.5f)));

            // The band, as thick as the pressure says (26 or 30 pixels at most) and centred on the track.
            const auto half = (vertical ? 30.0f : 26.0f) * value / 127.0f / 2.0f;

            for (const float along : { 50.0f, 120.0f })
            {
                if (half > 2.0f)
                {
                    EXPECT_FALSE (isBody (at (along, juce::jmax (8.0f, 19.0f - half + 1.0f)))) << along;
                    EXPECT_FALSE (isBody (at (along, juce::jmin (30.0f, 19.0f + half - 1.0f)))) << along;
                }

                if (19.0f - half - 2.0f >= 8.0f)
                {
                    EXPECT_TRUE (isBody (at (along, 19.0f - half - 2.0f))) << along;
                    EXPECT_TRUE (isBody (at (along, 19.0f + half + 2.0f))) << along;
                }
            }

            // The end mask cuts the band back to the body.
            EXPECT_EQ (at (1.0f, 19.0f), Drawing::surface);
        }
    }
}

TEST (BandSliderPicture, IdleShowsThePlainBodyWithOrWithoutItsBackground)
{
    for (const bool vertical : { false, true })
    {
        DrawnSlider s (vertical);
        s.slider->setLoc (64.0f);
        s.slider->setPressure (127.0f);
        const auto image = s.picture();

        for (const float along : { 20.0f, 85.0f, 150.0f })
            for (const float across : { 9.0f, 12.0f, 26.0f, 29.0f })
                EXPECT_TRUE (isBody (DrawnSlider::at (image, vertical, along, across))) << "no knob, band or track while idle";

        // The horizontal slider paints its background in both states, the vertical one only when touched.
        EXPECT_EQ (ComponentSnapshot::pixel (image, 1, 1), vertical ? juce::Colour() : Drawing::surface);
        s.slider->setState (true);
        EXPECT_EQ (ComponentSnapshot::pixel (s.picture(), 1, 1), Drawing::surface);
    }
}

TEST (BandSliderPicture, IdleAndTouchedMatchTheirReferences)
{
    for (const bool vertical : { false, true })
    {
        const std::string name = vertical ? "vertical-slider" : "horizontal-slider";
        DrawnSlider s (vertical);
        EXPECT_EQ (ReferenceImage::compare (s.picture(), name + "-idle"), "");

        s.slider->setState (true);
        s.slider->setPressure (90.0f);
        s.slider->setLoc (40.0f);
        EXPECT_EQ (ReferenceImage::compare (s.picture(), name + "-touched"), "");
    }
}
