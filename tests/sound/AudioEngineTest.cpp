/*
 * Checks the audio engine by rendering blocks and examining the samples that come out. The fixture
 * samples encode their note in the value of their onset, so a non-zero sample in the take tells
 * both when a note started and which note it was. EngineRig joins the set, the pads, the mute flag
 * and the engine and collects the blocks in take, while expectedOnsets works out the repeat
 * positions separately from period and block size. Later tests turn to the sine voices, the
 * filters and the output level, through voice fields or measurements of the signal.
 */
#include "helpers/FixtureSampleSet.h"
#include "helpers/SignalMeasure.h"
#include "helpers/SoundRig.h"
#include "sound/AudioEngine.h"
#include "sound/SineWaveVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace
{
// 4096 is longer than the shortest repeat period, 3392, so one block can hold two grid points. 997
// shares no factor with the periods, so grid points fall at shifting places within its blocks.
constexpr int blockSizes[] = { 64, 512, 4096, 997 };
const float notANumber = std::numeric_limits<float>::quiet_NaN();

/** An engine on the fixture set with sixteen pads and a mute flag, rendered as a player would. */
struct EngineRig
{
    /** On the fixture set, or on the set in `folder`. */
    explicit EngineRig (const juce::File& folder = {})
        : sound (folder == juce::File() ? fixture.getFolder() : folder)
    {
    }

    /** Renders blocks of `blockSize` (each into a buffer of its own, from sample 0) and
        appends them to `take`. */
    void render (int numSamples, int blockSize = 512)
    {
        juce::AudioBuffer<float> block (channels, blockSize);
        const auto start = take.getNumSamples();
        // Keeps what was rendered before and lengthens the take, so successive calls form one
        // continuous recording.
        take.setSize (channels, start + numSamples, true, true);

        for (int done = 0; done < numSamples;)
        {
            // The last block may be short: 1000 samples in blocks of 512 are rendered as 512 and
            // 488. A later call starts a new block, so block starts stay multiples of blockSize in
            // the take only if earlier calls rendered whole blocks.
            const auto n = juce::jmin (blockSize, numSamples - done);
            block.clear();
            engine.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, n));

            for (int c = 0; c < channels; ++c)
                take.copyFrom (c, start + done, block, c, 0, n);

            done += n;
        }
    }

    void repeat (int padIndex, float x, float y, float pressure) { sound.repeat (padIndex, x, y, pressure); }

    std::vector<int> onsetPositions() const
    {
        std::vector<int> positions;

        for (const auto& onset : SignalMeasure::nonZeroSamples (take))
            positions.push_back (onset.position);

        return positions;
    }

    // The order of these members matters: sound is built from the fixture's folder, and the
    // references below it are bound to parts of sound.
    FixtureSampleSet fixture;
    SoundRig sound;
    AudioEngine& engine = sound.engine;
    MuteFlag& muted = sound.muted;
    std::array<PadValues, AudioEngine::numPads>& pads = sound.pads;
    // Must equal the channel count of take, because render copies this many channels; a test that
    // changes one changes the other.
    int channels = 2;
    juce::AudioBuffer<float> take { 2, 0 };
};

/** Where the repeats of one period land: each grid point (a count that is a multiple of
    the period) starts its note on the first sample of the block that holds it. */
std::vector<int> expectedOnsets (int period, int blockSize, int numSamples, int countBefore = 0)
{
    // A set, because two grid points in one block give a single onset.
    std::set<int> positions;

    for (juce::int64 count = period; count <= countBefore + numSamples; count += period)
    {
        if (count <= countBefore)
            continue;

        // The count becomes n on the sample with index n - 1. With period 3392 and blocks of 512,
        // count 3392 is index 3391, in block 6, so the onset is expected at 3072. With countBefore
        // at 3584, count 6784 is index 3199, which also gives 3072, measured from the start of the
        // new stretch.
        const auto sampleIndex = (int) (count - countBefore - 1);
        positions.insert (sampleIndex / blockSize * blockSize);
    }

    return { positions.begin(), positions.end() };
}

// Finds a voice by the note it is sounding now, so the result is null once that note has died
// away. The synth keeps ownership of the voice.
SineWaveVoice* sineVoicePlaying (AudioEngine& engine, int note)
{
    for (int i = 0; i < engine.sineSynth.getNumVoices(); ++i)
        if (auto* voice = dynamic_cast<SineWaveVoice*> (engine.sineSynth.getVoice (i)))
            if (voice->getSoundingNote() == note)
                return voice;

    return nullptr;
}
} // namespace

//==============================================================================
TEST (AudioEngine, RepeatsLandOnTheSharedGridAtEachPressureBandsPeriod)
{
    struct Band
    {
        float pressure;
        int period;
    };

    // Pairs of pressures from the two ends of each band: 48, 96 and 120 already belong to the
    // higher band, and each step up halves the period.
    const Band bands[] = {
        { 0.0f, 27136 }, { 47.9f, 27136 }, { 48.0f, 13568 }, { 95.9f, 13568 },
        { 96.0f, 6784 }, { 119.9f, 6784 }, { 120.0f, 3392 }, { 127.0f, 3392 },
    };

    // Long enough for two repeats at the slowest period, at counts 27136 and 54272; the faster
    // bands are checked over the same stretch.
    const int length = 2 * 27136 + 1000;

    for (const auto& band : bands)
    {
        for (const auto blockSize : blockSizes)
        {
            SCOPED_TRACE (juce::String ("pressure ") + juce::String (band.pressure) + ", block " + juce::String (blockSize));

            EngineRig rig;
            rig.repeat (5, 10.0f, 10.0f, band.pressure);
            rig.render (length, blockSize);

            // With period 3392 and blocks of 4096, counts 16960 and 20352 both fall in the block
            // starting at 16384, so that position is expected once.
            EXPECT_EQ (rig.onsetPositions(), expectedOnsets (band.period, blockSize, length));

            // One note per onset even where a long block holds two grid points: pad 5, bank 0.
            for (const auto& onset : SignalMeasure::nonZeroSamples (rig.take))
                ASSERT_EQ (FixtureSampleSet::noteFromOnset (onset.value), 41);
        }
    }
}

TEST (AudioEngine, PositionOnThePadChoosesTheBank)
{
    struct Case
    {
        float x, y;
        int bank;
        const char* what;
    };

    // Reaching 63 on X adds 1 to the bank and reaching 63 on Y adds 2. A coordinate that is not a
    // number gives bank 0 even when the other one is above the threshold.
    const Case cases[] = {
        { 62.9f, 62.9f, 0, "both below 63" },
        { 63.0f, 0.0f, 1, "X exactly 63" },
        { 0.0f, 63.0f, 2, "Y exactly 63" },
        { 63.0f, 63.0f, 3, "both exactly 63" },
        { 127.0f, 127.0f, 3, "top corner" },
        { notANumber, 100.0f, 0, "X not a number" },
        { 100.0f, notANumber, 0, "Y not a number" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineRig rig;
        rig.repeat (9, c.x, c.y, 127.0f);
        // At full pressure the period is 3392, so 4096 samples hold exactly one repeat.
        rig.render (4096);

        const auto onsets = SignalMeasure::nonZeroSamples (rig.take);
        ASSERT_EQ (onsets.size(), 1u);
        // Banks are sixteen notes apart, starting from 36: pad 9 in bank 3 is 36 + 9 + 48 = 93.
        EXPECT_EQ (FixtureSampleSet::noteFromOnset (onsets[0].value), 36 + 9 + 16 * c.bank);
    }

    // A pad whose position the device never reported reads about 87.09 on both axes.
    EngineRig rig;
    // Pressure and repeat are set directly on the pad, leaving its position untouched; repeat()
    // would have supplied one.
    rig.pads[9].setPressure (127.0f);
    rig.pads[9].setRepeat (true);
    rig.render (4096);
    ASSERT_EQ (SignalMeasure::nonZeroSamples (rig.take).size(), 1u);
    EXPECT_EQ (FixtureSampleSet::noteFromOnset (SignalMeasure::nonZeroSamples (rig.take)[0].value), 36 + 9 + 48);
}

TEST (AudioEngine, OnlyRepeatingPadsFireAndTheyKeepToTheGrid)
{
    {
        SCOPED_TRACE ("repeat flag off, or a pressure that is not a number: nothing");
        EngineRig rig;
        rig.sound.place (3, 10.0f, 10.0f, 127.0f);
        rig.repeat (4, 10.0f, 10.0f, notANumber);
        // Runs past 27136, the longest period, so a pad in any pressure band would have had a grid
        // point to fire on.
        rig.render (30000);
        EXPECT_TRUE (rig.onsetPositions().empty());
    }

    {
        SCOPED_TRACE ("entering repeat mode just after a grid point waits for the next one");
        EngineRig rig;
        // Seven whole blocks, ending 192 samples after the grid point at 3392. Whole blocks also
        // keep the later block starts at multiples of 512.
        rig.render (3584);
        rig.repeat (2, 10.0f, 10.0f, 127.0f);
        rig.render (11000 - 3584);

        // The expected positions work out as 6656 and 9728, the starts of the blocks holding
        // counts 6784 and 10176. A pad with a clock of its own would have fired 3392 samples after
        // it entered repeat mode instead.
        EXPECT_EQ (rig.onsetPositions(), (std::vector<int> { 6784 - 1 - (6783 % 512), 10176 - 1 - (10175 % 512) }));
    }

    {
        SCOPED_TRACE ("two pads of one band fire in the same block");
        EngineRig rig;
        rig.repeat (2, 10.0f, 10.0f, 120.0f);
        rig.repeat (7, 10.0f, 10.0f, 127.0f);
        // Covers the grid points at 3392 and 6784 and stops before 10176, hence two onsets.
        rig.render (10000);

        const auto onsets = SignalMeasure::nonZeroSamples (rig.take);
        ASSERT_EQ (onsets.size(), 2u);

        // Both notes start on the same sample and their values add up, so pads 2 and 7, notes 38
        // and 43, decode together as 81.
        for (const auto& onset : onsets)
            EXPECT_EQ (FixtureSampleSet::noteFromOnset (onset.value), 38 + 43);
    }

    {
        SCOPED_TRACE ("a surface without pads");
        FixtureSampleSet fixture;
        AudioEngine engine (fixture.getFolder());
        engine.prepareToPlay (512, 44100.0);
        juce::AudioBuffer<float> block (2, 4096);
        engine.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        // The clock advances by the samples rendered even with no pads to fire, and here in a
        // block longer than the 512 announced to prepareToPlay.
        EXPECT_EQ (engine.getSampleCount(), 4096);
    }
}

TEST (AudioEngine, MuteSilencesAndStopsTheClockUntilUnmuted)
{
    EngineRig rig;
    rig.repeat (0, 10.0f, 10.0f, 127.0f);

    rig.render (3584); // seven blocks; the last holds the first repeat
    const auto levelBeforeMute = rig.engine.getOutputLevel().level.load();
    // The level is that of the last block, so the render has to end with the block from 3072 to
    // 3583, in which pad 0 plays note 36.
    ASSERT_EQ (levelBeforeMute, FixtureSampleSet::onsetOfNote (36));

    rig.muted = true;
    rig.engine.sampleSynth.noteOn (1, 37, AudioEngine::noteVelocity); // a note that waits for the unmute
    rig.render (20 * 512);
    // While muted, the count stays put, the level keeps its last value and the output is silent,
    // although blocks are still being requested.
    EXPECT_EQ (rig.engine.getSampleCount(), 3584);
    EXPECT_EQ (rig.engine.getOutputLevel().level.load(), levelBeforeMute);
    EXPECT_EQ (rig.take.getMagnitude (3584, 20 * 512), 0.0f);

    rig.muted = false;
    rig.render (10000);

    // The waiting note sounds first; the grid then goes on from count 3584.
    std::vector<int> expected { 3584 + 20 * 512 };

    for (const auto position : expectedOnsets (3392, 512, 10000, 3584))
        expected.push_back (position + 3584 + 20 * 512);

    // The block that starts the waiting note also starts the repeat at count 6784.
    expected.erase (std::unique (expected.begin(), expected.end()), expected.end());
    const auto all = rig.onsetPositions();
    // The first onset is the repeat from before the mute, so the comparison starts at the second.
    EXPECT_EQ (std::vector<int> (all.begin() + 1, all.end()), expected);
}

TEST (AudioEngine, NotesFollowTheSlotsOfTheSet)
{
    auto onsetNote = [] (EngineRig& rig, int note)
    {
        // Emptying the take first means the onsets found below belong to this note alone; a result
        // of 0 stands for silence.
        rig.take.setSize (2, 0);
        rig.engine.sampleSynth.noteOn (1, note, AudioEngine::noteVelocity);
        rig.render (512);
        const auto onsets = SignalMeasure::nonZeroSamples (rig.take);
        return onsets.empty() ? 0 : FixtureSampleSet::noteFromOnset (onsets[0].value);
    };

    {
        SCOPED_TRACE ("full set");
        EngineRig rig;
        // The 64 samples for notes 36 to 99 each have a voice, besides 16 further ones. The
        // damaged-file case below has one voice fewer.
        EXPECT_EQ (rig.engine.sampleSynth.getNumVoices(), 64 + 16);
        EXPECT_EQ (onsetNote (rig, 1), 1);
        EXPECT_EQ (onsetNote (rig, 36), 36);
        EXPECT_EQ (onsetNote (rig, 99), 99);
        EXPECT_EQ (onsetNote (rig, 100), 0);
    }

    {
        SCOPED_TRACE ("a damaged file keeps its note, silent");
        FixtureSampleSet fixture;
        // Pad 3 of bank 0 is note 39. The file can't be loaded but still takes up its slot, so
        // note 40 keeps its own sample.
        fixture.padFile (0, 3).replaceWithText ("RIFF but not a wave file");
        EngineRig rig (fixture.getFolder());
        EXPECT_EQ (rig.engine.sampleSynth.getNumVoices(), 63 + 16);
        EXPECT_EQ (onsetNote (rig, 39), 0);
        EXPECT_EQ (onsetNote (rig, 40), 40);
    }

    {
        SCOPED_TRACE ("a bank of fifteen moves every later sample down one note");
        FixtureSampleSet fixture;
        // Removes the last sample of bank 0, note 51. Without a file there is no slot, so 51 plays
        // what was 52, 98 plays what was 99, and 99 is left with nothing.
        fixture.padFile (0, 15).deleteFile();
        EngineRig rig (fixture.getFolder());
        EXPECT_EQ (onsetNote (rig, 51), 52);
        EXPECT_EQ (onsetNote (rig, 98), 99);
        EXPECT_EQ (onsetNote (rig, 99), 0);
    }

    {
        SCOPED_TRACE ("no sample set at all");
        FixtureSampleSet fixture;
        // The path has to be a non-empty one that doesn't exist: an empty juce::File would make
        // the rig fall back to its own fixture set.
        EngineRig rig (fixture.getFolder().getChildFile ("nowhere"));
        EXPECT_EQ (rig.engine.sampleSynth.getNumVoices(), 0);
        rig.repeat (0, 10.0f, 10.0f, 127.0f);
        rig.render (8192);
        EXPECT_EQ (rig.take.getMagnitude (0, 8192), 0.0f);
    }
}

//==============================================================================
TEST (AudioEngine, PitchAndLfoChangeOnlyTheRotarysVoice)
{
    EngineRig rig;
    auto& synth = rig.engine.sineSynth;
    // Notes 75 and 82 are the ones rotaries 0 and 1 control: the calls below reach these voices by
    // rotary index, not by note.
    synth.noteOn (1, 75, 1.0f);
    synth.noteOn (1, 82, 1.0f);

    auto* voice0 = sineVoicePlaying (rig.engine, 75);
    auto* voice1 = sineVoicePlaying (rig.engine, 82);
    ASSERT_NE (voice0, nullptr);
    ASSERT_NE (voice1, nullptr);

    const auto hz75 = juce::MidiMessage::getMidiNoteInHertz (75);
    const auto lfo82 = voice1->lfoAngleDelta.load();

    rig.engine.setPitch (1, 350.0);
    rig.engine.setLFO (0, 100.0);
    // Indexes 2 and -1 match no rotary, and the checks below show that neither voice takes on 999.
    rig.engine.setPitch (2, 999.0);
    rig.engine.setLFO (-1, 999.0);

    // The pitch is held in three forms that must change together: hertz, cycles per sample (350 /
    // 44100, about 0.0079) and radians per sample (about 0.0499).
    EXPECT_DOUBLE_EQ (voice1->frequency.load(), 350.0);
    EXPECT_DOUBLE_EQ (voice1->cyclesPerSample.load(), 350.0 / 44100.0);
    EXPECT_DOUBLE_EQ (voice1->angleDelta.load(), 350.0 / 44100.0 * 2.0 * 3.141592653589793);
    EXPECT_DOUBLE_EQ (voice1->lfoAngleDelta.load(), lfo82);

    EXPECT_DOUBLE_EQ (voice0->frequency.load(), hz75);
    // Unlike angleDelta, the LFO step is in cycles per sample, with no factor of two pi.
    EXPECT_DOUBLE_EQ (voice0->lfoAngleDelta.load(), 100.0 / 44100.0);

    // Once both have died away, nothing plays the rotaries' notes and nothing changes.
    synth.noteOff (1, 75, 1.0f, true);
    // The notes are allowed a tail, so they end during the render that follows and not at this
    // call; the voices have to be idle before the next checks.
    synth.noteOff (1, 82, 1.0f, true);
    rig.render (1024);
    ASSERT_EQ (sineVoicePlaying (rig.engine, 75), nullptr);

    rig.engine.setPitch (0, 123.0);
    rig.engine.setLFO (1, 123.0);
    // A finished voice has an angle step of 0, and setting its rotary's pitch must not start it
    // moving again, while the LFO step keeps the value it had.
    EXPECT_DOUBLE_EQ (voice0->angleDelta.load(), 0.0);
    EXPECT_DOUBLE_EQ (voice1->angleDelta.load(), 0.0);
    EXPECT_DOUBLE_EQ (voice1->lfoAngleDelta.load(), lfo82);
}

TEST (AudioEngine, SetPitchBendsASoundingToneWithoutResettingItsPhases)
{
    EngineRig rig;
    rig.engine.sineSynth.noteOn (1, 75, 1.0f);
    rig.render (4410);

    // Holding the LFO still keeps the loudness steady, so the tone can be measured.
    rig.engine.setLFO (0, 0.0);
    // A second stretch, from sample 4410 to 8819, gives the reference frequency and loudness with
    // the LFO held still. The pitch changes right after it, so before is the first sample at the
    // new pitch.
    rig.render (4410);
    const auto before = rig.take.getNumSamples();
    EXPECT_NEAR (SignalMeasure::frequency (rig.take, 0, 4410, 4410), juce::MidiMessage::getMidiNoteInHertz (75), 0.05);

    rig.engine.setPitch (0, 200.0);
    rig.render (4410);

    EXPECT_NEAR (SignalMeasure::frequency (rig.take, 0, before, 4410), 200.0, 0.05);

    // Same loudness, no restart from silence, and no jump at the change.
    EXPECT_NEAR (SignalMeasure::rms (rig.take, 0, before, 4410) / SignalMeasure::rms (rig.take, 0, 4410, 4410), 1.0, 0.02);
    const auto step = std::abs (rig.take.getSample (0, before) - rig.take.getSample (0, before - 1));
    // The steepest step of a sine is its amplitude times its angle per sample: 0.15 at 622.3 Hz,
    // the tone before the change, gives about 0.0133. A phase reset could jump further than that.
    EXPECT_LT (step, 0.15 * 2.0 * 3.141592653589793 * 622.3 / 44100.0);
    EXPECT_NE (rig.take.getSample (0, before), 0.0f);
}

//==============================================================================
TEST (AudioEngine, FiltersTwoChannelsUntilTheDeviceRestartsAndLevelIsTheBlocksPeak)
{
    enum Filters { none, bandPass, bandPassThenDeviceRestart };

    auto renderTone = [] (Filters filters)
    {
        EngineRig rig;
        // The third channel shows what the filters leave alone; the take is given three channels
        // to match.
        rig.channels = 3;
        rig.take.setSize (3, 0);

        // A band that cuts the tone (932 Hz) to a hundredth.
        if (filters != none)
            rig.engine.setBand (932.33, 4.0, 0.1);

        // Comes after setBand, so it shows that preparing the engine again drops a band already
        // set.
        if (filters == bandPassThenDeviceRestart)
            rig.engine.prepareToPlay (512, 44100.0);

        rig.engine.sineSynth.noteOn (1, 82, 1.0f);
        rig.render (8192, 512);
        return std::make_pair (std::move (rig.take), rig.engine.getOutputLevel().level.load());
    };

    const auto [dry, dryLevel] = renderTone (none);
    const auto [wet, wetLevel] = renderTone (bandPass);
    const auto [reset, resetLevel] = renderTone (bandPassThenDeviceRestart);

    // The tone is the same in all channels before filtering, so the first dry channel can serve as
    // the reference for the third wet one.
    for (int i = 0; i < 8192; ++i)
        ASSERT_EQ (wet.getSample (2, i), dry.getSample (0, i)) << "the third channel is left as rendered, at " << i;

    EXPECT_LT (wet.getRMSLevel (0, 0, 8192), 0.5f * dry.getRMSLevel (0, 0, 8192));
    EXPECT_EQ (wet.getRMSLevel (0, 0, 8192), wet.getRMSLevel (1, 0, 8192));

    // Exact equality is possible because both renders start from a new rig and play the same note
    // through the same blocks.
    EXPECT_EQ (resetLevel, dryLevel) << "a device restart leaves both filters inactive";
    EXPECT_EQ (reset.getRMSLevel (0, 0, 8192), dry.getRMSLevel (0, 0, 8192));

    // The level covers just the last block rendered, samples 7680 to 8191, not the whole take.
    EXPECT_EQ (dryLevel, dry.getMagnitude (8192 - 512, 512));
    EXPECT_EQ (wetLevel, wet.getMagnitude (8192 - 512, 512));
}

TEST (AudioEngine, RendersOnlyTheRegionItIsGiven)
{
    FixtureSampleSet fixture;
    AudioEngine engine (fixture.getFolder());
    engine.prepareToPlay (512, 44100.0);
    engine.sineSynth.noteOn (1, 82, 1.0f);
    engine.sampleSynth.noteOn (1, 36, AudioEngine::noteVelocity);

    juce::AudioBuffer<float> buffer (2, 1000);
    buffer.clear();
    // Markers directly outside the region of samples 100 to 899, one on each side and in different
    // channels; clearing or rendering too far would change them.
    buffer.setSample (0, 99, 0.5f);
    buffer.setSample (1, 900, 0.5f);

    engine.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 100, 800));

    EXPECT_EQ (buffer.getSample (0, 99), 0.5f);
    EXPECT_EQ (buffer.getSample (1, 900), 0.5f);
    // The sample note starts on the region's first sample, not the buffer's, and the sine adds
    // nothing there, so the onset value comes through exactly.
    EXPECT_EQ (buffer.getSample (0, 100), FixtureSampleSet::onsetOfNote (36));
    EXPECT_GT (buffer.getRMSLevel (0, 100, 800), 0.01f);
    // The peak, too, is taken over the region alone, leaving the markers out.
    EXPECT_EQ (engine.getOutputLevel().level.load(), buffer.getMagnitude (100, 800));
}
