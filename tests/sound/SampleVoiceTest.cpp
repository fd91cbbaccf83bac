// The sampler voice that frees itself: what it outputs against JUCE's SamplerVoice on the
// same notes, when it frees itself, and what that changes for the engine's voice pool.

#include "helpers/SoundRig.h"
#include "sound/AudioEngine.h"
#include "sound/SampleSound.h"
#include "sound/SampleVoice.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
constexpr int rate = AudioEngine::fixedSampleRate;

/** A reader of `audio` written as a WAV file of `bits` per sample (32: floats) into `file`,
    which must outlive it. */
std::unique_ptr<juce::AudioFormatReader> readerOf (const juce::AudioBuffer<float>& audio, double sourceRate, juce::MemoryBlock& file,
                                                   int bits = 32)
{
    juce::WavAudioFormat wav;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (file, false), sourceRate,
                                                                              (unsigned int) audio.getNumChannels(), bits, {}, 0));
        EXPECT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (new juce::MemoryInputStream (file, false), true));
}

/** A sound of `channels` x `frames` random values recorded at `sourceRate` in a file of
    `bits` per sample, on every note with root note 60, and the program's 5 ms attack and
    release. */
juce::ReferenceCountedObjectPtr<SampleSound> randomSound (int channels, int frames, double sourceRate, int bits = 32)
{
    juce::AudioBuffer<float> audio (channels, frames);
    juce::Random random (frames * 31 + channels);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    juce::MemoryBlock file;
    const auto reader = readerOf (audio, sourceRate, file, bits);
    juce::BigInteger notes;
    notes.setRange (0, 128, true);
    return new SampleSound ("test", *reader, notes, 60, 0.005, 0.005, 10.0);
}

/** One voice of a kind in a synthesiser of its own, playing `sound`. */
struct OneVoice
{
    OneVoice (juce::SynthesiserVoice* v, SampleSound* sound) : voice (v)
    {
        synth.setCurrentPlaybackSampleRate (rate);
        synth.addVoice (v);
        synth.addSound (sound);
    }

    juce::Synthesiser synth;
    juce::SynthesiserVoice* voice;
};

/** Events of one note: on at frame 0, off (with tail) at `offAt` unless negative, and off
    again at `againAt` unless negative. */
struct Note
{
    int note;
    float velocity;
    int offAt;
    int againAt = -1;
};

/** Renders `frames` of `note` through `player` in blocks of `blockSize`. Returns the take. */
juce::AudioBuffer<float> play (OneVoice& player, const Note& note, int frames, int blockSize, int outputChannels)
{
    juce::AudioBuffer<float> take (outputChannels, frames);
    take.clear();
    player.synth.noteOn (1, note.note, note.velocity);

    for (int done = 0; done < frames;)
    {
        if (done == note.offAt || done == note.againAt)
            player.synth.noteOff (1, note.note, 0.0f, true);

        // Blocks end where a note-off falls, so that it lands on its frame.
        auto n = juce::jmin (blockSize, frames - done);

        for (const auto off : { note.offAt, note.againAt })
            if (off > done)
                n = juce::jmin (n, off - done);

        juce::MidiBuffer none;
        player.synth.renderNextBlock (take, none, done, n);
        done += n;
    }

    return take;
}

/** Frames from a note-off to the frame on which the release reaches zero, included, as
    JUCE's envelope counts them for a sound recorded at `sourceRate`. */
int releaseFrames (double sourceRate)
{
    auto level = 1.0f;
    const auto step = (float) (level / ((float) 0.005 * sourceRate));
    int frames = 0;

    for (; level > 0.0f; ++frames)
        level -= step;

    return frames;
}
} // namespace

//==============================================================================
TEST (SampleVoice, OutputsWhatJucesSamplerVoiceOutputsAndFreesItselfWhenSilent)
{
    struct Case
    {
        const char* what;
        int channels, frames;
        double sourceRate;
        Note note;
        int outputChannels, blockSize;
        int bits = 32; // of the file the sample is read from
    };

    const Case cases[] = {
        { "stereo, released while held",           2, 20000, 44100.0, { 60, 0.787f, 5000 }, 2, 512 },
        { "mono into stereo, released while held", 1, 20000, 44100.0, { 60, 0.787f, 5000 }, 2, 512 },
        { "frame by frame",                        2,  3000, 44100.0, { 60, 1.0f, 1000 }, 2, 1 },
        { "odd blocks",                            2, 20000, 44100.0, { 60, 0.5f, 9999 }, 2, 997 },
        { "released during the attack",            2, 20000, 44100.0, { 60, 0.787f, 100 }, 2, 64 },
        { "never released: plays to its end",      2,  9000, 44100.0, { 60, 0.787f, -1 }, 2, 512 },
        { "released just before its end",          2,  9000, 44100.0, { 60, 0.787f, 8950 }, 2, 512 },
        { "shorter than its attack",               2,   100, 44100.0, { 60, 0.787f, -1 }, 2, 512 },
        { "recorded at 22050 Hz",                  1, 10000, 22050.0, { 60, 0.787f, 6000 }, 2, 512 },
        { "recorded at 48000 Hz",                  2, 10000, 48000.0, { 60, 0.787f, 6000 }, 2, 512 },
        { "played a fifth up",                     2, 20000, 44100.0, { 67, 0.787f, 5000 }, 2, 512 },
        { "into a mono output",                    2, 20000, 44100.0, { 60, 0.787f, 5000 }, 1, 512 },
        { "released again during its release",     2, 20000, 44100.0, { 60, 0.787f, 5000, 5100 }, 2, 64 },

        // Read as 16-bit values, the voice's other way to the same floats.
        { "16-bit, released while held",           2, 20000, 44100.0, { 60, 0.787f, 5000 }, 2, 512, 16 },
        { "16-bit mono into stereo",               1, 20000, 44100.0, { 60, 0.787f, 5000 }, 2, 512, 16 },
        { "16-bit, odd blocks",                    2, 20000, 44100.0, { 60, 0.5f, 9999 }, 2, 997, 16 },
        { "16-bit, released during the attack",    2, 20000, 44100.0, { 60, 0.787f, 100 }, 2, 64, 16 },
        { "16-bit, never released",                2,  9000, 44100.0, { 60, 0.787f, -1 }, 2, 512, 16 },
        { "16-bit, played a fifth up",             2, 20000, 44100.0, { 67, 0.787f, 5000 }, 2, 512, 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto sound = randomSound (c.channels, c.frames, c.sourceRate, c.bits);
        OneVoice stock (new juce::SamplerVoice(), sound.get());
        OneVoice ours (new SampleVoice(), sound.get());

        const auto frames = c.frames * 3 + 1000;
        const auto expected = play (stock, c.note, frames, c.blockSize, c.outputChannels);
        const auto actual = play (ours, c.note, frames, c.blockSize, c.outputChannels);

        // The same products and sums in the same order: equal, not merely close.
        int different = 0, first = -1;

        for (int ch = 0; ch < c.outputChannels; ++ch)
            for (int i = 0; i < frames; ++i)
                if (actual.getSample (ch, i) != expected.getSample (ch, i) && ++different == 1)
                    first = i;

        EXPECT_EQ (different, 0) << "first at frame " << first;
        EXPECT_GT (expected.getMagnitude (0, frames), 0.1f);

        // JUCE's voice still holds its note after its release; ours is free.
        EXPECT_FALSE (ours.voice->isVoiceActive());
    }
}

TEST (SampleVoice, ASoundKeepsA16BitCopyOnlyOfDataThatIs16Bit)
{
    for (const auto bits : { 16, 24, 32 })
    {
        SCOPED_TRACE (juce::String (bits) + "-bit file");
        const auto sound = randomSound (2, 1000, 44100.0, bits);
        const auto& data = *sound->getAudioData();

        if (bits != 16)
        {
            EXPECT_EQ (sound->getShortSamples (0), nullptr);
            continue;
        }

        ASSERT_NE (sound->getShortSamples (1), nullptr);
        EXPECT_EQ (sound->getShortSamples (2), nullptr) << "a channel the sound does not have";

        // The silent frames after the sample included.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < data.getNumSamples(); ++i)
                ASSERT_EQ ((float) sound->getShortSamples (ch)[i] * SampleSound::shortSampleScale, data.getSample (ch, i))
                    << "channel " << ch << ", frame " << i;
    }
}

TEST (SampleVoice, IsFreeOnTheFrameItsReleaseEnds)
{
    for (const auto sourceRate : { 44100.0, 22050.0 })
    {
        for (const auto blockSize : { 1, 64, 512 })
        {
            SCOPED_TRACE (juce::String (sourceRate) + " Hz, blocks of " + juce::String (blockSize));
            const auto sound = randomSound (2, 44100, sourceRate);
            OneVoice stock (new juce::SamplerVoice(), sound.get());
            OneVoice ours (new SampleVoice(), sound.get());
            const auto tail = releaseFrames (sourceRate);
            ASSERT_LE (tail, rate * 5 / 1000 + 1) << "a release of 5 ms";

            for (auto* player : { &stock, &ours })
            {
                play (*player, { 60, 1.0f, 1000 }, 1000 + tail - 1, blockSize, 2);
                EXPECT_TRUE (player->voice->isVoiceActive()) << "one frame before the release ends";

                juce::AudioBuffer<float> one (2, 1);
                juce::MidiBuffer none;
                player->synth.renderNextBlock (one, none, 0, 1);
            }

            EXPECT_FALSE (ours.voice->isVoiceActive());
            EXPECT_TRUE (stock.voice->isVoiceActive()) << "JUCE's voice renders silence until its sample ends";
        }
    }
}

TEST (SampleVoice, PlaysOtherSamplerSoundsAsJucesVoiceDoes)
{
    // A plain SamplerSound, made of the same kind of random sample.
    const auto sound = randomSound (2, 3000, 44100.0);
    juce::MemoryBlock file;
    const auto reader = readerOf (*sound->getAudioData(), 44100.0, file);
    juce::BigInteger notes;
    notes.setBit (60);
    juce::ReferenceCountedObjectPtr<juce::SamplerSound> plain (new juce::SamplerSound ("plain", *reader, notes, 60, 0.005, 0.005, 10.0));

    juce::Synthesiser stock, ours;

    for (auto* synth : { &stock, &ours })
    {
        synth->setCurrentPlaybackSampleRate (rate);
        synth->addSound (plain.get());
    }

    stock.addVoice (new juce::SamplerVoice());
    ours.addVoice (new SampleVoice());

    juce::AudioBuffer<float> expected (2, 4000), actual (2, 4000);
    expected.clear();
    actual.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 2000);
    stock.renderNextBlock (expected, midi, 0, 4000);
    ours.renderNextBlock (actual, midi, 0, 4000);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4000; ++i)
            ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", frame " << i;
}

//==============================================================================
namespace
{
juce::File builtSet() { return juce::File (VORNA_BUILT_SAMPLE_SET); }

int activeVoices (juce::Synthesiser& synth)
{
    int active = 0;

    for (int i = 0; i < synth.getNumVoices(); ++i)
        active += synth.getVoice (i)->isVoiceActive() ? 1 : 0;

    return active;
}

/** Places pad `i`'s finger in bank 0 to 3 at full pressure. */
void placeInBank (SoundRig& rig, int i, int bank)
{
    rig.place (i, (bank & 1) != 0 ? 100.0f : 20.0f, (bank & 2) != 0 ? 100.0f : 20.0f, 127.0f);
}
} // namespace

TEST (SampleVoice, ARepeatingPadHoldsOneVoiceOnceTheReleaseOfTheLastHasEnded)
{
    // The kick of bank 0 lasts longer than the fastest repeat: every repeat releases the
    // note still sounding, and JUCE's voice would hold on to it, silent, to its end.
    SoundRig rig (builtSet());
    rig.repeat (0, 20.0f, 20.0f, 127.0f);

    juce::AudioBuffer<float> engineOut (2, 512), loopOut (2, 512);

    for (int block = 0; block < AudioEngine::barLength / 512; ++block)
    {
        rig.renderBlock (engineOut, loopOut, 512);

        // Each repeat lands on a block's first frame; the release before it lasts 221 frames.
        const auto repeated = (block + 1) * 512 >= AudioEngine::barLength / 32;
        EXPECT_EQ (activeVoices (rig.engine.sampleSynth), repeated ? 1 : 0) << "after block " << block;
    }
}

TEST (SampleVoice, FingersMovingAcrossTheBanksStealNoSoundingVoice)
{
    // Every pad repeating as fast as it can, each repeat in the next bank: all 64 pad
    // sounds ring at once, and each repeat releases the note it replaces. A steal would
    // cut a note short; with voices to spare nothing is stolen, so the pool of the
    // program, where stealing would change the sound, must sound the same.
    const auto render = [] (const std::function<void (SoundRig&)>& changePool)
    {
        SoundRig rig (builtSet());
        changePool (rig);

        for (int i = 0; i < 16; ++i)
            rig.repeat (i, 20.0f, 20.0f, 127.0f);

        juce::AudioBuffer<float> take (2, 2 * AudioEngine::barLength), engineOut (2, 512), loopOut (2, 512);
        constexpr int period = AudioEngine::barLength / 32;

        for (int done = 0; done < take.getNumSamples(); done += 512)
        {
            const auto nextRepeat = (rig.engine.getSampleCount() + 512) / period;

            for (int i = 0; i < 16; ++i)
                placeInBank (rig, i, (int) ((nextRepeat + i) % 4));

            rig.renderBlock (engineOut, loopOut, 512);

            for (int ch = 0; ch < 2; ++ch)
                take.copyFrom (ch, done, engineOut, ch, 0, 512);
        }

        return take;
    };

    const auto program = render ([] (SoundRig&) {});
    const auto roomy = render ([] (SoundRig& rig)
    {
        for (int i = 0; i < 64; ++i)
            rig.engine.sampleSynth.addVoice (new SampleVoice());
    });

    const auto stock = render ([] (SoundRig& rig)
    {
        const auto count = rig.engine.sampleSynth.getNumVoices();
        rig.engine.sampleSynth.clearVoices();

        for (int i = 0; i < count; ++i)
            rig.engine.sampleSynth.addVoice (new juce::SamplerVoice());
    });

    const auto largestDifference = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float largest = 0.0f;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = juce::jmax (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

        return largest;
    };

    EXPECT_EQ (largestDifference (program, roomy), 0.0f);

    // The case is a real test of the pool: JUCE's voices, holding on to silent notes, run
    // out and steal notes that still sound.
    EXPECT_GT (largestDifference (stock, roomy), 0.01f);
}
