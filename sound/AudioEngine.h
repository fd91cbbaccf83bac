#pragma once

#include "device/SourceLevel.h"
#include "sound/BandFilter.h"
#include "sound/BeatGrid.h"
#include "sound/MuteFlag.h"
#include "sound/PadValues.h"
#include "sound/RealTimeSynthesiser.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>

//==============================================================================
/**
    The audio source that turns pads, buttons and rotaries into sound: a sample
    synthesiser (four pad banks and the cheer sound), a two-voice sine synthesiser,
    the sliders' band over its two output channels and the pad repeat clock.

    The repeat clock counts the samples rendered while the sound is not muted. A pad
    in repeat mode is retriggered whenever that count is a multiple of its period, so
    every repeating pad and the drum loop of the Sampler, which counts the same
    samples, share one beat grid.
*/
class BandFilterSource;

class AudioEngine : public juce::AudioSource
{
public:
    /** Loads the sample set found beside the program. */
    AudioEngine();

    /** Loads the sample set in `sampleSetFolder` (the folder that holds pads/, buttons/, longSlider/). */
    explicit AudioEngine (const juce::File& sampleSetFolder);

    ~AudioEngine() override;

    /** The flag that mutes all sound; needed before the first block. */
    void setMuteFlag (const MuteFlag*);

    /** The filter source that wraps the loop, which the band follows. */
    void setSamplerFilter (BandFilterSource*);

    /** Tells both synthesisers the fixed rate of 44100 Hz, whatever the device runs at,
        and turns the band off at once. */
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo&) override;

    /** Sets the LFO speed, in radians per second, of the sine voice playing the note of rotary 0 or 1. */
    void setLFO (int rotary, double rate);

    /** Sets the frequency, in Hz, of the sine voice playing the note of rotary 0 or 1. */
    void setPitch (int rotary, double frequency);

    /** Sets the band, on both output channels and on the loop's filter source: it lifts
        `centreFrequency` (Hz, designed for the fixed rate) by the square of `gainFactor`,
        `q` wide, and its level stage takes back the loudness that adds.
        Switched on, it fades in; moved, it glides (BandFilter). */
    void setBand (double centreFrequency, double q, double gainFactor);

    /** Fades the band out, here and on the loop's filter source: the sound passes unchanged. */
    void clearBand();

    /** True while the band is set; false at construction, after clearBand and after a
        device (re)start. */
    bool isBandActive() const noexcept { return band.isActive(); }

    /** The band over output channels 0 and 1, for inspection. */
    const BandFilter& getBand() const noexcept { return band; }

    //==============================================================================
    /** The whole sound subsystem runs at this rate, whatever the device's. */
    static constexpr int fixedSampleRate = BeatGrid::sampleRate;

    /** One bar of the drum loop, in samples; the repeat periods divide it. */
    static constexpr int barLength = BeatGrid::barLength;

    /** Notes of the sample synthesiser, all on MIDI channel 1. */
    static constexpr int midiChannel = 1;
    static constexpr int cheerNote = 1;
    static constexpr int firstPadNote = 36;
    static constexpr int padsPerBank = 16;
    static constexpr int numBanks = 4;

    /** The sine synthesiser's note of rotary 0 and of rotary 1. */
    static constexpr std::array<int, 2> rotaryNotes { 75, 82 };

    /** Velocity of every pad and button note. */
    static constexpr float noteVelocity = 100.0f / 127.0f;

    /** Samples between two repeats of a pad pressed this hard (0 to 127); 0 for no
        repeat at all (a pressure that is not a number). */
    static int repeatPeriod (float pressure) noexcept;

    /** Offset from a pad's bank-0 note to the bank that the finger's X and Y choose. */
    static int bankOffset (float x, float y) noexcept;

    /** A sampled sound on `note` only, at its recorded pitch, with the 5 ms attack and
        release of every sample the program plays (the loop's too). */
    static juce::SamplerSound* makeSound (juce::AudioFormatReader& reader, int note);

    //==============================================================================
    static constexpr int numPads = 16;

    /** The values of the pad of that pad index (0 to 15), which the repeat clock reads on
        the audio thread; null (as at construction) for none. Set before the audio starts;
        the values must outlive this engine's rendering. */
    void setPadValues (int padIndex, const PadValues* values);

    /** The values given for that pad index; null for none or for another index. */
    const PadValues* getPadValues (int padIndex) const noexcept;

    /** Pads on notes 36 to 99, the cheer sound on note 1. The repeat clock sends it
        note-ons from the audio thread, hence a synthesiser whose voice stealing
        never allocates. */
    RealTimeSynthesiser sampleSynth;

    /** Two sine voices for the rotaries' notes 75 and 82. */
    juce::Synthesiser sineSynth;

    /** The magnitude of the last block rendered (kept while muted), for the level feedback. */
    const SourceLevel& getOutputLevel() const noexcept { return outputLevel; }

    const int sampleRate = fixedSampleRate;

    /** Samples rendered while not muted, since construction. */
    juce::int64 getSampleCount() const noexcept { return sampleCount.load (std::memory_order_relaxed); }

    /** Moves the count on as if `count` samples had been rendered, for tests of a long run.
        Not while the audio thread renders. */
    void skipSamplesTo (juce::int64 count) noexcept { sampleCount.store (count, std::memory_order_relaxed); }

    /** How many sample files or folders were missing or damaged when the set was loaded
        (each reported on standard error as it was met). */
    int getSampleProblems() const noexcept { return sampleProblems; }

private:
    void loadSampleSet (const juce::File& folder);
    bool isMuted() const noexcept;
    void triggerRepeats (int numSamples);

    template <typename Function>
    void forEachRotaryVoice (int rotary, Function&&);

    std::array<const PadValues*, numPads> pads {};
    SourceLevel outputLevel;
    int sampleProblems = 0;

    BandFilterSource* samplerFilter = nullptr;
    const MuteFlag* muteFlag = nullptr;

    /** Channels 0 and 1 pass the band; further channels stay unfiltered. */
    BandFilter band;

    std::atomic<juce::int64> sampleCount { 0 };

    /** Both synthesisers render with no MIDI of their own: notes arrive through noteOn. */
    const juce::MidiBuffer noMidi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioEngine)
};
