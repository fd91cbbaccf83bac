/*
 * Plays a sine voice through a JUCE synthesiser and checks its pitch, its level and how its notes
 * end. Notes are started and stopped by direct calls between renders, so an event takes effect on
 * the first sample of the next render. Each render returns a fresh buffer while the voice carries
 * on from where it was, which lets a test measure a tail from index 0.
 */
#include "helpers/SignalMeasure.h"
#include "sound/SineWaveSound.h"
#include "sound/SineWaveVoice.h"

#include <gtest/gtest.h>

namespace
{
constexpr double pi = 3.141592653589793;
// Samples from the release to the last non-zero one, included.
constexpr int tailOffLength = 528;

/** A synthesiser with one sine voice at 44100 Hz, rendered block by block into one long take. */
struct SineRig
{
    SineRig()
    {
        synth.setCurrentPlaybackSampleRate (44100.0);
        // The synthesiser takes ownership and deletes the voice; this pointer only gives the tests
        // access to its state.
        voice = new SineWaveVoice();
        synth.addVoice (voice);
        synth.addSound (new SineWaveSound());
    }

    /** Renders `numSamples` in blocks of `blockSize` into a fresh two-channel buffer. */
    juce::AudioBuffer<float> render (int numSamples, int blockSize = 512)
    {
        juce::AudioBuffer<float> out (2, numSamples);
        out.clear();

        for (int start = 0; start < numSamples; start += blockSize)
            synth.renderNextBlock (out, {}, start, juce::jmin (blockSize, numSamples - start));

        return out;
    }

    /** Index one past the last non-zero sample of channel 0. */
    static int soundingLength (const juce::AudioBuffer<float>& out)
    {
        // Zeros inside the tone do not shorten the result, since only the last non-zero sample
        // counts.
        const auto found = SignalMeasure::nonZeroSamples (out);
        return found.empty() ? 0 : found.back().position + 1;
    }

    juce::Synthesiser synth;
    SineWaveVoice* voice = nullptr;
};
} // namespace

TEST (SineWaveVoice, SilentVoiceAddsNothing)
{
    SineRig rig;
    juce::AudioBuffer<float> out (2, 256);
    out.clear();
    // A marker already in the buffer shows that rendering neither clears nor changes what is
    // there.
    out.setSample (0, 10, 0.25f);

    rig.synth.renderNextBlock (out, {}, 0, 256);

    EXPECT_EQ (SignalMeasure::nonZeroSamples (out).size(), 1u);
    EXPECT_EQ (out.getSample (0, 10), 0.25f);
}

TEST (SineWaveVoice, NoteStartsFromZeroAtItsEqualTemperedPitch)
{
    SineRig rig;
    rig.synth.noteOn (1, 69, 1.0f);

    EXPECT_DOUBLE_EQ (rig.voice->frequency.load(), 440.0);
    EXPECT_DOUBLE_EQ (rig.voice->angleDelta.load(), 2.0 * pi * 440.0 / 44100.0);
    // 440 / 200 = 2.2 Hz is a period of about 20045 samples. The frequency below is measured on
    // samples 882 to 8819, inside the first half period of about 10023.
    EXPECT_DOUBLE_EQ (rig.voice->lfoAngleDelta.load(), rig.voice->angleDelta.load() / 200.0);

    const auto out = rig.render (44100);
    EXPECT_EQ (out.getSample (0, 0), 0.0f);
    EXPECT_EQ (out.getSample (1, 0), 0.0f);

    // The LFO (2.2 Hz) keeps one sign for its first 0.227 s: measure the tone inside it.
    EXPECT_NEAR (SignalMeasure::frequency (out, 0, 882, 7938), 440.0, 0.05);

    // Every channel gets the same tone, at most 0.15 at velocity 1.
    for (int i = 0; i < out.getNumSamples(); i += 97)
        ASSERT_EQ (out.getSample (0, i), out.getSample (1, i));

    EXPECT_LE (out.getMagnitude (0, out.getNumSamples()), 0.15f);
    EXPECT_GT (out.getMagnitude (0, out.getNumSamples()), 0.14f);
}

TEST (SineWaveVoice, ReleasedNoteDiesAwayIn528SamplesWhateverTheBlockSize)
{
    // The tail ends inside a block for most of these sizes, for example 16 samples into the second
    // block of 512. At 4096 each render before and after the release is a single block.
    for (const int blockSize : { 1, 64, 100, 512, 4096 })
    {
        SCOPED_TRACE (blockSize);
        SineRig rig;
        rig.synth.noteOn (1, 75, 1.0f);
        rig.render (1000, blockSize);

        rig.synth.noteOff (1, 75, 1.0f, true);
        EXPECT_EQ (rig.voice->getCurrentlyPlayingNote(), 75) << "still sounding while it dies away";

        const auto tail = rig.render (2000, blockSize);
        EXPECT_EQ (SineRig::soundingLength (tail), tailOffLength);
        EXPECT_EQ (rig.voice->getCurrentlyPlayingNote(), -1);
        EXPECT_EQ (rig.voice->getSoundingNote(), -1);

        // Free again: the next note-on sounds on the same voice.
        rig.synth.noteOn (1, 82, 1.0f);
        EXPECT_EQ (rig.voice->getSoundingNote(), 82);
        EXPECT_GT (rig.render (4410).getMagnitude (0, 4410), 0.0f);
    }
}

TEST (SineWaveVoice, SecondReleaseDoesNotRestartTheTailOff)
{
    SineRig rig;
    rig.synth.noteOn (1, 75, 1.0f);
    rig.render (1000);

    rig.voice->stopNote (1.0f, true);
    const auto first = rig.render (300);
    // A restarted tail would sound for 528 more samples; one that carries on has 528 - 300 = 228
    // left.
    rig.voice->stopNote (1.0f, true);
    const auto second = rig.render (1000);

    EXPECT_EQ (SineRig::soundingLength (first), 300);
    EXPECT_EQ (SineRig::soundingLength (second), tailOffLength - 300);
}

TEST (SineWaveVoice, StopWithoutTailOffIsImmediate)
{
    SineRig rig;
    rig.synth.noteOn (1, 75, 1.0f);
    rig.render (1000);

    rig.voice->stopNote (0.0f, false);

    // Checked before anything is rendered: the voice must give up its note within stopNote itself.
    EXPECT_EQ (rig.voice->getCurrentlyPlayingNote(), -1);
    EXPECT_EQ (SineRig::soundingLength (rig.render (1000)), 0);
}
