// A few seconds of the program's sound with the built sample set, rendered offline as the
// two players would play it: the drum loop behind its filter source, a pad played and held
// into repeat mode while the finger moves across the banks, a rotary tone, a cheer.
// Set VORNA_RENDER_DIR to keep the takes as WAV files for listening and for sox.

#include "helpers/SignalMeasure.h"
#include "helpers/SoundRig.h"
#include "sound/OutputLimiter.h"
#include "widgets/HorizontalSlider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>

namespace
{
constexpr int rate = AudioEngine::fixedSampleRate;
constexpr int blockSize = 512;
constexpr int bar = AudioEngine::barLength;

int sampleAt (double seconds) { return (int) (seconds * rate) / blockSize * blockSize; }

void writeTake (const juce::AudioBuffer<float>& take, const juce::String& name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("VORNA_RENDER_DIR", {});

    if (dir.isEmpty())
        return;

    const auto file = juce::File (dir).getChildFile (name);
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned int) take.getNumChannels(), 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (take, 0, take.getNumSamples());
}

/** The two sources of the program on the built set, with the events of a short performance. */
struct Performance
{
    Performance() = default;

    /** Touches pad `i` as the pad grid does: bank-0 note at once, repeat mode 353 ms later. */
    void touchPad (int start, int i, float x, float y, float pressure)
    {
        events.insert ({ start, [=] {
            auto& pad = pads[(size_t) i];
            pad.setX (x);
            pad.setY (y);
            pad.setPressure (pressure);
            pad.setRepeat (false);
            engine.sampleSynth.noteOn (1, 36 + i, AudioEngine::noteVelocity);
        } });

        events.insert ({ start + sampleAt (0.353), [=] { pads[(size_t) i].setRepeat (true); } });
    }

    void releasePad (int start, int i)
    {
        events.insert ({ start, [=] {
            pads[(size_t) i].setRepeat (false);

            for (int bank = 0; bank < 4; ++bank)
                engine.sampleSynth.noteOff (1, 36 + 16 * bank + i, 0.0f, true);
        } });
    }

    void at (int start, std::function<void()> event) { events.insert ({ start, std::move (event) }); }

    /** Renders `numSamples`; `loop` gets the loop's own take, `mix` both players added up. */
    void render (int numSamples)
    {
        juce::AudioBuffer<float> engineBlock (2, blockSize), loopBlock (2, blockSize);
        loop.setSize (2, numSamples);
        mix.setSize (2, numSamples);

        for (int start = 0; start < numSamples; start += blockSize)
        {
            for (auto e = events.begin(); e != events.end() && e->first <= start;)
            {
                e->second();
                e = events.erase (e);
            }

            const auto n = std::min (blockSize, numSamples - start);
            rig.renderBlock (engineBlock, loopBlock, n);

            for (int c = 0; c < 2; ++c)
            {
                loop.copyFrom (c, start, loopBlock, c, 0, n);
                mix.copyFrom (c, start, engineBlock, c, 0, n);
                mix.addFrom (c, start, loopBlock, c, 0, n, rig.sampler.getOutputLevel().playerGain.load());
            }
        }
    }

    SoundRig rig { juce::File (VORNA_BUILT_SAMPLE_SET) };
    AudioEngine& engine = rig.engine;
    std::array<PadValues, AudioEngine::numPads>& pads = rig.pads;
    std::multimap<int, std::function<void()>> events;
    juce::AudioBuffer<float> loop, mix;
};

/** Steps between neighbouring samples of one channel, |x[i] - x[i - 1]| for i in [from, to). */
std::vector<float> steps (const juce::AudioBuffer<float>& take, int channel, int from, int to)
{
    std::vector<float> result;

    for (int i = std::max (1, from); i < to; ++i)
        result.push_back (std::abs (take.getSample (channel, i) - take.getSample (channel, i - 1)));

    return result;
}

float percentile (std::vector<float> values, double fraction)
{
    std::sort (values.begin(), values.end());
    return values[(size_t) (fraction * (double) (values.size() - 1))];
}
} // namespace

TEST (ProgramSound, LoopPadsAndRotaryPlayTogetherCleanly)
{
    Performance p;
    p.touchPad (sampleAt (0.5), 5, 30.0f, 30.0f, 100.0f);
    p.at (sampleAt (2.0), [&] { p.pads[5].setX (100.0f); p.pads[5].setPressure (125.0f); });
    p.at (sampleAt (3.0), [&] { p.pads[5].setY (100.0f); });
    p.releasePad (sampleAt (4.5), 5);
    p.at (sampleAt (1.0), [&] { p.engine.sineSynth.noteOn (1, 75, 1.0f); p.engine.setPitch (0, 200.0); p.engine.setLFO (0, 60.0); });
    p.at (sampleAt (3.5), [&] { p.engine.setPitch (0, 240.0); });
    p.at (sampleAt (5.0), [&] { p.engine.sineSynth.noteOff (1, 75, 1.0f, true); });

    const int length = 3 * bar;
    p.render (length);
    writeTake (p.mix, "program-mix.wav");
    writeTake (p.loop, "program-loop.wav");

    const auto peak = p.mix.getMagnitude (0, length);
    const auto loopPeak = p.loop.getMagnitude (0, length);
    std::cout << "mix peak " << peak << ", rms " << p.mix.getRMSLevel (0, 0, length) << "; loop peak " << loopPeak << std::endl;

    EXPECT_LT (peak, 1.0f) << "no clipping";
    EXPECT_GT (p.mix.getRMSLevel (0, 0, length), 0.02f);

    // Where the loop restarts, the old pass is cut and the new one rises from silence over
    // 5 ms: the steps there must stay within what the groove itself does most of the time.
    for (int c = 0; c < 2; ++c)
    {
        const auto typicalStep = percentile (steps (p.loop, c, 1000, bar - 1000), 0.9);

        for (const auto restart : { bar - 1, 2 * bar - 1 })
        {
            const auto seam = steps (p.loop, c, restart, restart + 3);
            const auto largest = *std::max_element (seam.begin(), seam.end());
            std::cout << "channel " << c << ", restart at " << restart << ": largest step " << largest
                      << " (90% of the groove's steps are below " << typicalStep << ")" << std::endl;
            EXPECT_LT (largest, typicalStep);
        }
    }
}

TEST (ProgramSound, ASliderHeldHardAndSweptLiftsItsBandOverLoopAndPads)
{
    // Three bars of the loop with two pads repeating in different banks, once as they are
    // and once with horizontal slider Zero held at full pressure and swept from one end to
    // the other: the band lifts its centre by 24 dB, so the summed sources go well past full
    // scale, and the output limiter brings them back.
    const auto perform = [] (bool withSlider)
    {
        auto p = std::make_unique<Performance>();
        p->touchPad (0, 5, 30.0f, 30.0f, 127.0f);
        p->touchPad (sampleAt (0.2), 10, 100.0f, 100.0f, 100.0f);

        if (withSlider)
        {
            auto slider = std::make_shared<HorizontalSlider> (&p->engine);
            p->at (0, [=] { slider->setState (true); slider->setPressure (127.0f); });

            for (int step = 0; step <= 127; ++step)
                p->at (step * (3 * bar / 128) / blockSize * blockSize, [=] { slider->setLoc ((float) step); });
        }

        p->render (3 * bar);
        return p;
    };

    const auto plain = perform (false);
    const auto swept = perform (true);
    writeTake (swept->mix, "slider-sweep-mix.wav");

    const auto plainPeak = plain->mix.getMagnitude (0, 3 * bar);
    const auto sweptPeak = swept->mix.getMagnitude (0, 3 * bar);

    auto limited = swept->mix;
    OutputLimiter limiter;
    limiter.prepare (rate, blockSize);

    for (int start = 0; start < limited.getNumSamples(); start += blockSize)
        limiter.process (limited, start, std::min (blockSize, limited.getNumSamples() - start));

    const auto limitedPeak = limited.getMagnitude (0, limited.getNumSamples());
    const auto db = [] (float gain) { return juce::Decibels::gainToDecibels (gain); };
    std::cout << "mix peak without the slider " << plainPeak << " (" << db (plainPeak) << " dBFS); with the slider held at "
              << "full pressure and swept " << sweptPeak << " (" << db (sweptPeak) << " dBFS); after the output limiter "
              << limitedPeak << " (" << db (limitedPeak) << " dBFS)" << std::endl;

    EXPECT_GT (sweptPeak, 1.5f * plainPeak) << "the band lifts what it passes";
    EXPECT_LE (limitedPeak, 1.0f);
}
