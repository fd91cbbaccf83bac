#include "helpers/SignalMeasure.h"
#include "sound/SineWaveSound.h"
#include "sound/SineWaveVoice.h"

#include <gtest/gtest.h>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr int tailOffLength = 528;

/** A synthesiser with one sine voice at 44100 Hz, rendered block by block into one long take. */
struct SineRig
{
    SineRig()
    {
        synth.setCurrentPlaybackSampleRate (44100.0);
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

    EXPECT_EQ (rig.voice->getCurrentlyPlayingNote(), -1);
    EXPECT_EQ (SineRig::soundingLength (rig.render (1000)), 0);
}

//==============================================================================
namespace
{
/** The voice as it was first written, a sine taken afresh for every sample: the
    reference that the rendering by recurrence must keep to. */
struct SinePerSample
{
    void start (int note, float velocity)
    {
        currentAngle = lfoAngle = 0.0;
        level = velocity * 0.15;
        tailOff = 0.0;
        setFrequency (juce::MidiMessage::getMidiNoteInHertz (note, 440.0));
        lfoAngleDelta = angleDelta / 200.0;
    }

    void setFrequency (double hz) { angleDelta = hz / 44100.0 * juce::MathConstants<double>::twoPi; }
    void setLfoRate (double radiansPerSecond) { lfoAngleDelta = radiansPerSecond / 44100.0; }
    void stop() { tailOff = tailOff == 0.0 ? 1.0 : tailOff; }

    void render (juce::AudioBuffer<float>& buffer, int start, int numSamples)
    {
        const auto sustaining = tailOff == 0.0;

        for (int i = start; i < start + numSamples && angleDelta != 0.0; ++i)
        {
            const auto value = (float) (std::sin (currentAngle) * level * (sustaining ? 1.0 : tailOff) * std::sin (lfoAngle));

            for (int c = buffer.getNumChannels(); --c >= 0;)
                buffer.addSample (c, i, value);

            currentAngle += angleDelta;
            lfoAngle += lfoAngleDelta;

            if (! sustaining && (tailOff *= 0.99) <= 0.005)
                angleDelta = 0.0;
        }
    }

    double currentAngle = 0, angleDelta = 0, level = 0, tailOff = 0, lfoAngle = 0, lfoAngleDelta = 0;
};
} // namespace

TEST (SineWaveVoice, RendersWhatASinePerSampleWouldToWithinAMillionth)
{
    struct Case
    {
        const char* name;
        int note, blockSize, heldBlocks;
        int moveEvery;          // blocks between two moves of pitch and LFO (0: none)
        double startPhase;      // both phases, as after a note held this long
    };

    const Case cases[] = {
        { "blocks of 512, moved every block",          75, 512, 260, 1, 0.0 },
        { "one sample a block",                        82, 1, 22050, 64, 0.0 },
        { "blocks longer than a part, released within", 75, 4096, 33, 2, 0.0 },
        { "odd blocks",                                82, 997, 120, 3, 0.0 },
        { "after an hour of sound",                    75, 512, 260, 5, 2.0 * pi * 622.25 * 3600.0 },
        { "unmoved",                                   82, 441, 200, 0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SineRig rig;
        SinePerSample reference;

        rig.synth.noteOn (1, c.note, 1.0f);
        reference.start (c.note, 1.0f);
        rig.voice->currentAngle = reference.currentAngle = c.startPhase;
        rig.voice->lfoAngle = reference.lfoAngle = c.startPhase / 200.0;

        const auto blocks = c.heldBlocks + 2 * 528 / c.blockSize + 2;
        juce::AudioBuffer<float> out (2, blocks * c.blockSize), expected (2, blocks * c.blockSize);
        out.clear();
        expected.clear();

        for (int b = 0; b < blocks; ++b)
        {
            // The rotaries' whole range: 20 Hz to 20 kHz, LFO at 4 to 304 radians a second.
            if (c.moveEvery > 0 && b % c.moveEvery == 0 && b > 0)
            {
                const auto hz = b % 7 == 0 ? 20000.0 : 20.0 + 37.0 * (b % 40);
                const auto lfo = 4.0 + 300.0 * (b % 11) / 10.0;
                rig.voice->setFrequency (hz);
                rig.voice->setLfoRate (lfo);
                reference.setFrequency (hz);
                reference.setLfoRate (lfo);
            }

            if (b == c.heldBlocks)
            {
                rig.synth.noteOff (1, c.note, 1.0f, true);
                reference.stop();
            }

            rig.synth.renderNextBlock (out, {}, b * c.blockSize, c.blockSize);
            reference.render (expected, b * c.blockSize, c.blockSize);
        }

        double largest = 0.0;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                largest = std::max (largest, (double) std::abs (out.getSample (ch, i) - expected.getSample (ch, i)));

        EXPECT_LE (largest, 1.0e-6);
        EXPECT_GT (expected.getMagnitude (0, out.getNumSamples()), 0.1f);
        EXPECT_EQ (SineRig::soundingLength (out), SineRig::soundingLength (expected)) << "the tail-off ends on the same sample";
        EXPECT_EQ (rig.voice->getSoundingNote(), -1);
    }
}
