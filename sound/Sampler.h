#pragma once

#include "device/SourceLevel.h"
#include "sound/MuteFlag.h"
#include "sound/RealTimeSynthesiser.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

//==============================================================================
/**
    Plays the drum loop bar after bar, on the same sample-counted grid as the pad
    repeat clock of the AudioEngine.

    The loop starts with the first block rendered while the sound is not muted and
    starts again, sample-accurately, every time the count of samples rendered while
    not muted reaches a multiple of the bar length. Muting pauses the count.
*/
class Sampler : public juce::AudioSource
{
public:
    /** Loads the loop from the sample set found beside the program. */
    Sampler();

    /** Loads the loop from the sample set in `sampleSetFolder`. */
    explicit Sampler (const juce::File& sampleSetFolder);

    ~Sampler() override;

    /** The flag that mutes all sound; needed before the first block. */
    void setMuteFlag (const MuteFlag*);

    /** The player that plays the loop, whose gain setPlayerGain sets; null for none. */
    void setPlayer (juce::AudioSourcePlayer*);
    juce::AudioSourcePlayer* getPlayer() const noexcept { return player; }

    /** Sets the loop player's gain (0 to 1); the loop keeps running at any gain. */
    void setPlayerGain (float gain);

    /** Tells the synthesiser the fixed rate of 44100 Hz, whatever the device runs at. */
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo&) override;

    /** The loop's note. */
    static constexpr int loopNote = 127;

    /** The loop on note 127 with one voice: each restart steals it from the running
        loop on the audio thread, without allocating. */
    RealTimeSynthesiser synth;

    /** For the level feedback: the magnitude of the last block rendered, before the player's
        gain (0 while muted), and the gain last given to the loop's player, 0 to 1. */
    const SourceLevel& getOutputLevel() const noexcept { return outputLevel; }

    /** Samples rendered while not muted, since construction. */
    juce::int64 getSampleCount() const noexcept { return sampleCount.load (std::memory_order_relaxed); }

    /** Moves the count on as if `count` samples had been rendered, for tests of a long run.
        Not while the audio thread renders. */
    void skipSamplesTo (juce::int64 count) noexcept { sampleCount.store (count, std::memory_order_relaxed); }

    /** How many sample files or folders were missing or damaged when the set was loaded
        (each reported on standard error as it was met). */
    int getSampleProblems() const noexcept { return sampleProblems; }

private:
    void loadLoop (const juce::File& folder);
    bool isMuted() const noexcept;
    void renderChunk (juce::AudioBuffer<float>&, int start, int numSamples);

    juce::AudioSourcePlayer* player = nullptr;
    const MuteFlag* muteFlag = nullptr;
    SourceLevel outputLevel;
    int sampleProblems = 0;

    std::atomic<juce::int64> sampleCount { 0 };
    bool once = false;

    /** The block's loop starts; its storage is reserved up front. */
    juce::MidiBuffer midi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Sampler)
};
