// The audio thread's side of the sound sources: no heap allocation while rendering, and no
// data race with the message thread changing pads, notes, pitch, LFO, filters and mute. A
// race itself shows under ThreadSanitizer (-DVORNA_SANITIZE=thread, a leg of .ci/run); in any
// build the race test checks what the races would break: the sources sounded throughout,
// every block stayed finite, and once all notes are released every voice is free again. It
// guards, among others, against setPitch and setLFO finding the rotary's voice through the
// synthesiser's own record of the playing note, which the audio thread clears when a
// tail-off ends.

#include "AllocationCounter.h"
#include "helpers/FixtureSampleSet.h"
#include "helpers/SoundRig.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** A loop as long as the bar, so that every restart steals the voice still playing it. */
bool writeFullBarLoop (const FixtureSampleSet& fixture)
{
    FixtureSampleSet::writeWav (fixture.loopFile(), std::vector<float> ((size_t) AudioEngine::barLength, 0.25f));
    return true;
}

struct Sources
{

    /** Every pad repeating, at every pressure band and in every bank. */
    void repeatEveryPad()
    {
        for (int i = 0; i < 16; ++i)
        {
            auto& pad = pads[(size_t) i];
            pad.setX ((float) (i % 2) * 100.0f + 10.0f);
            pad.setY ((float) (i / 2 % 2) * 100.0f + 10.0f);
            pad.setPressure ((float) (i % 4) * 40.0f + 5.0f);
            pad.setRepeat (true);
        }
    }

    FixtureSampleSet fixture;
    const bool fullBarLoop = writeFullBarLoop (fixture);
    SoundRig rig { fixture.getFolder() };
    AudioEngine& engine = rig.engine;
    Sampler& sampler = rig.sampler;
    MuteFlag& muted = rig.muted;
    std::array<PadValues, AudioEngine::numPads>& pads = rig.pads;
};
} // namespace

TEST (RealTimeSafety, RenderingAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocations are not counted under a sanitizer";

    Sources sources;
    sources.repeatEveryPad();
    sources.engine.sineSynth.noteOn (1, 75, 1.0f);
    sources.engine.sineSynth.noteOn (1, 82, 1.0f);
    sources.engine.setPitch (0, 200.0);
    sources.engine.setBand (1000.0, 2.0, 4.0);

    // Blocks of every size the device may ask for, and one longer than a bar.
    const int blockSizes[] = { 3 * AudioEngine::barLength / 2, 64, 512, 4096, 997, 1 };
    juce::AudioBuffer<float> buffer (2, 3 * AudioEngine::barLength / 2);

    for (const auto blockSize : blockSizes)
    {
        SCOPED_TRACE (blockSize);
        const auto blocks = juce::jmax (4, 4 * AudioEngine::barLength / blockSize);
        const juce::AudioSourceChannelInfo info (&buffer, 0, blockSize);

        AllocationCounter counter;

        for (int b = 0; b < blocks; ++b)
        {
            sources.muted = (b % 50 == 49);
            sources.engine.getNextAudioBlock (info);
            sources.sampler.getNextAudioBlock (info);
        }

        EXPECT_EQ (counter.getCount(), 0);
    }

    EXPECT_GT (sources.engine.getSampleCount(), 0);
}

TEST (RealTimeSafety, MessageThreadChangesWhileTheAudioThreadRenders)
{
    Sources sources;
    std::atomic<bool> running { true };
    std::atomic<int> blocksRendered { 0 };
    std::atomic<int> brokenBlocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        const juce::AudioSourceChannelInfo info (buffer);

        while (running.load())
        {
            sources.engine.getNextAudioBlock (info);
            sources.sampler.getNextAudioBlock (info);

            // Not a number or out of all proportion: a voice or filter torn by a race.
            // (The fixture's samples are at most 1; the band lifts by at most 16.)
            const auto magnitude = buffer.getMagnitude (0, buffer.getNumSamples());

            if (! (magnitude < 1000.0f))
                ++brokenBlocks;

            ++blocksRendered;
        }
    });

    auto& engine = sources.engine;
    float levels = 0.0f;

    for (int step = 0; step < 4000 || blocksRendered.load() < 200; ++step)
    {
        const auto padIndex = step % 16;
        auto& pad = sources.pads[(size_t) padIndex];

        pad.setX ((float) (step % 128));
        pad.setY ((float) ((step * 7) % 128));
        pad.setPressure ((float) ((step * 13) % 128));
        pad.setRepeat (step % 3 != 0);

        engine.sampleSynth.noteOn (1, 36 + padIndex, AudioEngine::noteVelocity);

        if (step % 5 == 0)
            engine.sampleSynth.noteOff (1, 36 + padIndex, 0.0f, true);

        if (step % 40 == 0)
            engine.sineSynth.noteOn (1, AudioEngine::rotaryNotes[(size_t) (step / 40) % 2], 1.0f);

        if (step % 40 == 20)
            engine.sineSynth.noteOff (1, AudioEngine::rotaryNotes[(size_t) (step / 40) % 2], 1.0f, true);

        engine.setPitch (step % 2, 150.0 + step % 250);
        engine.setLFO (step % 2, 4.0 + step % 300);

        if (step % 100 == 0)
            engine.setBand (200.0 + step % 5000, 2.0, 4.0);

        if (step % 300 == 0)
            engine.clearBand();

        sources.muted = (step % 500) > 450;
        levels += engine.getOutputLevel().level.load() + sources.sampler.getOutputLevel().level.load();
        sources.sampler.setPlayerGain ((float) (step % 128) / 127.0f);

        if (step % 64 == 0)
            std::this_thread::yield();
    }

    running = false;
    audio.join();

    EXPECT_GT (blocksRendered.load(), 0);
    EXPECT_EQ (brokenBlocks.load(), 0);
    EXPECT_GT (levels, 0.0f) << "the levels that the audio thread measured reached this thread";

    // Nothing is left stuck: with every note released, every pad and rotary voice ends
    // within the longest tail (the sine voice's 528 frames).
    for (auto& pad : sources.pads)
        pad.setRepeat (false);

    engine.sampleSynth.allNotesOff (0, true);
    engine.sineSynth.allNotesOff (0, true);
    sources.muted = false;

    juce::AudioBuffer<float> buffer (2, 256);

    for (int block = 0; block < 4; ++block)
        engine.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));

    for (auto* synth : { (juce::Synthesiser*) &engine.sampleSynth, &engine.sineSynth })
        for (int i = 0; i < synth->getNumVoices(); ++i)
            EXPECT_FALSE (synth->getVoice (i)->isVoiceActive()) << "voice " << i;
}
