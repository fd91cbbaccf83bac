// What the widgets play, observed on the real synthesisers and the real loop sampler of
// a small sample set whose notes can be told apart: the buttons' cheer, the rotaries'
// tones, the long slider's loop gain.

#include "helpers/SoundRig.h"
#include "helpers/FixtureSampleSet.h"
#include "helpers/SignalMeasure.h"
#include "sound/SineWaveVoice.h"
#include "widgets/LongSlider.h"
#include "widgets/Rotary.h"
#include "widgets/TouchButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
/** The engine and the loop of the fixture set, rendered block by block. */
struct Rig
{
    /** Renders `numSamples` of the engine and returns them. */
    juce::AudioBuffer<float> renderEngine (int numSamples)
    {
        juce::AudioBuffer<float> out (2, numSamples);
        out.clear();
        sound.engine.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, numSamples));
        return out;
    }

    /** The notes that started in a take, from their first output samples. */
    static std::vector<int> notesIn (const juce::AudioBuffer<float>& take)
    {
        std::vector<int> notes;

        for (const auto& onset : SignalMeasure::nonZeroSamples (take))
            notes.push_back (FixtureSampleSet::noteFromOnset (onset.value));

        return notes;
    }

    /** The voices of the sample synthesiser sounding the cheer. */
    std::vector<juce::SynthesiserVoice*> cheerVoices()
    {
        std::vector<juce::SynthesiserVoice*> voices;

        for (int i = 0; i < sound.engine.sampleSynth.getNumVoices(); ++i)
            if (auto* v = sound.engine.sampleSynth.getVoice (i); v->getCurrentlyPlayingNote() == AudioEngine::cheerNote)
                voices.push_back (v);

        return voices;
    }

    SineWaveVoice* sineVoicePlaying (int note)
    {
        for (int i = 0; i < sound.engine.sineSynth.getNumVoices(); ++i)
            if (auto* voice = dynamic_cast<SineWaveVoice*> (sound.engine.sineSynth.getVoice (i)))
                if (voice->getSoundingNote() == note)
                    return voice;

        return nullptr;
    }

    FixtureSampleSet fixture;
    SoundRig sound { fixture.getFolder() };
};

using Maker = std::function<std::unique_ptr<TouchButton> (AudioEngine*)>;

template <typename Button>
Maker maker()
{
    return [] (AudioEngine* e) { return std::make_unique<Button> (e); };
}
} // namespace

//==============================================================================
TEST (WidgetSound, EveryTouchButtonCheersOnEachTouchAndNeverOnRelease)
{
    const std::pair<const char*, Maker> members[] = {
        { "up", maker<UpButton>() },     { "down", maker<DownButton>() }, { "left", maker<LeftButton>() },
        { "right", maker<RightButton>() }, { "play", maker<PlayButton>() }, { "stop", maker<StopButton>() },
        { "record", maker<RecordButton>() }, { "rhombus", maker<RhombusButton>() },
    };

    for (const auto& [name, make] : members)
    {
        SCOPED_TRACE (name);
        Rig rig;
        auto button = make (&rig.sound.engine);

        button->setPressure (90.0f); // pressure is only drawn
        EXPECT_TRUE (Rig::notesIn (rig.renderEngine (512)).empty());

        // Each touch, also a second one without a release, starts the cheer once.
        button->setState (true);
        EXPECT_EQ (Rig::notesIn (rig.renderEngine (512)), std::vector<int> { AudioEngine::cheerNote });
        button->setState (true);
        EXPECT_EQ (Rig::notesIn (rig.renderEngine (512)), std::vector<int> { AudioEngine::cheerNote });

        // A release neither starts a note nor stops the cheer: it plays out with its key held.
        button->setState (true);
        button->setState (false);
        const auto voices = rig.cheerVoices();
        ASSERT_EQ (voices.size(), 1u);
        EXPECT_TRUE (voices.front()->isKeyDown());
        EXPECT_EQ (Rig::notesIn (rig.renderEngine (512)), std::vector<int> { AudioEngine::cheerNote });

        button->setState (false);
        EXPECT_TRUE (Rig::notesIn (rig.renderEngine (512)).empty());
    }
}

//==============================================================================
TEST (WidgetSound, RotaryTonesTakePitchAndLfoOnlyWhilePlayingAndFadeOnRelease)
{
    Rig rig;
    Rotary zero (&rig.sound.engine, 0), one (&rig.sound.engine, 1);

    // Idle: values are kept for the picture but reach no voice.
    zero.setPressure (127.0f);
    zero.setLocation (127.0f);
    EXPECT_EQ (rig.sineVoicePlaying (75), nullptr);

    // A touch starts the rotary's note at its own pitch, not the pressure's.
    zero.setState (true);
    one.setState (true);
    auto* voice0 = rig.sineVoicePlaying (75);
    auto* voice1 = rig.sineVoicePlaying (82);
    ASSERT_NE (voice0, nullptr);
    ASSERT_NE (voice1, nullptr);
    EXPECT_DOUBLE_EQ (voice0->frequency.load(), juce::MidiMessage::getMidiNoteInHertz (75));
    EXPECT_DOUBLE_EQ (voice0->level, 0.15);
    EXPECT_DOUBLE_EQ (voice0->lfoAngleDelta.load(), voice0->angleDelta.load() / 200.0);

    // Playing: pressure 0 to 127 is 150 to 250 Hz on rotary 0, 300 to 400 Hz on rotary 1;
    // location 0 to 127 an LFO of 4 to 304 radians per second.
    struct Case
    {
        Rotary& rotary;
        SineWaveVoice* voice;
        float pressure;
        double hz;
        float location;
        double lfo;
    };

    const Case cases[] = {
        { zero, voice0, 0.0f, 150.0, 0.0f, 4.0 },
        { zero, voice0, 127.0f, 250.0, 127.0f, 304.0 },
        { one, voice1, 0.0f, 300.0, 127.0f, 304.0 },
        { one, voice1, 127.0f, 400.0, 0.0f, 4.0 },
        { zero, voice0, 63.5f, 200.0, 63.5f, 154.0 },
    };

    for (const auto& c : cases)
    {
        c.rotary.setPressure (c.pressure);
        c.rotary.setLocation (c.location);
        EXPECT_DOUBLE_EQ (c.voice->frequency.load(), c.hz);
        EXPECT_DOUBLE_EQ (c.voice->angleDelta.load(), c.hz / 44100.0 * 2.0 * 3.141592653589793);
        EXPECT_DOUBLE_EQ (c.voice->lfoAngleDelta.load(), c.lfo / 44100.0);
    }

    // The single-precision LFO rate: 300 v / 127 + 4 in float.
    zero.setLocation (37.0f);
    EXPECT_EQ (voice0->lfoAngleDelta.load(), (double) (300.0f * 37.0f / 127.0f + 4.0f) / 44100.0);

    // Both sound; the release of rotary 0 fades its tone within 528 samples and frees it.
    one.setState (false);
    rig.renderEngine (1024);
    ASSERT_EQ (rig.sineVoicePlaying (82), nullptr);

    const auto sounding = rig.renderEngine (2048);
    EXPECT_GT (SignalMeasure::rms (sounding, 0, 1024, 1024), 0.01f);

    zero.setState (false);
    const auto fade = rig.renderEngine (1024);
    EXPECT_GT (SignalMeasure::rms (fade, 0, 0, 64), 0.005f) << "a tail, not a cut";
    EXPECT_EQ (SignalMeasure::rms (fade, 0, 528, 1024 - 528), 0.0f);
    EXPECT_EQ (rig.sineVoicePlaying (75), nullptr);

    // Released and silent, pressure and location change nothing.
    zero.setPressure (10.0f);
    EXPECT_EQ (SignalMeasure::rms (rig.renderEngine (512), 0, 0, 512), 0.0f);
}

TEST (WidgetSound, RotaryTouchedTwiceRestartsItsNote)
{
    Rig rig;
    Rotary zero (&rig.sound.engine, 0);

    zero.setState (true);
    zero.setPressure (127.0f);
    zero.setState (true); // the synthesiser ends the first tone and starts the note afresh

    rig.renderEngine (1024);
    int playing = 0;
    for (int i = 0; i < rig.sound.engine.sineSynth.getNumVoices(); ++i)
        playing += rig.sound.engine.sineSynth.getVoice (i)->getCurrentlyPlayingNote() == 75 ? 1 : 0;

    EXPECT_EQ (playing, 1);
    EXPECT_DOUBLE_EQ (rig.sineVoicePlaying (75)->frequency.load(), juce::MidiMessage::getMidiNoteInHertz (75));
}

//==============================================================================
TEST (WidgetSound, LoopGainFollowsTheLongSliderAndStaysAfterRelease)
{
    Rig rig;
    auto& sampler = rig.sound.sampler;

    juce::AudioSourcePlayer player;
    player.setSource (&rig.sound.samplerFilter);
    player.prepareToPlay (44100.0, 512);
    sampler.setPlayer (&player);

    LongSlider slider (&rig.sound.engine);
    slider.setSampler (&sampler);

    // Until the first location the loop plays at full gain.
    EXPECT_EQ (sampler.getOutputLevel().playerGain.load(), 1.0f);

    for (const auto& [v, gain] : { std::pair (0.0f, 0.0f), std::pair (127.0f, 1.0f), std::pair (63.5f, 0.5f) })
    {
        slider.setLoc (v);
        EXPECT_EQ (sampler.getOutputLevel().playerGain.load(), gain);
        EXPECT_EQ (player.getGain(), gain);
    }

    slider.setState (true);
    slider.setState (false);
    EXPECT_EQ (player.getGain(), 0.5f) << "letting go does not silence the loop";

    // Heard through the player: the loop's restart at the next bar line plays at half the
    // level of its first start (which the player's ramp from gain 1 still played in full).
    juce::AudioBuffer<float> out (2, 512);
    const juce::AudioIODeviceCallbackContext context {};
    float first = 0.0f, restart = 0.0f;

    for (int start = 0; start <= AudioEngine::barLength; start += 512)
    {
        out.clear();
        player.audioDeviceIOCallbackWithContext (nullptr, 0, out.getArrayOfWritePointers(), 2, 512, context);

        for (const auto& onset : SignalMeasure::nonZeroSamples (out))
            (start + onset.position == 0 ? first : restart) = onset.value;
    }

    ASSERT_GT (first, 0.0f);
    EXPECT_FLOAT_EQ (restart, first * 0.5f);
    player.setSource (nullptr);
}
