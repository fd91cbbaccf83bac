#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

class MenuBarObject;

//==============================================================================
/**
    Plays the drum loop bar after bar, on the same sample-counted grid as the pad
    repeat clock of the AudioEngine.
*/
class Sampler : public juce::AudioSource
{
public:
    /** Loads the loop from the sample set found beside the program. */
    Sampler();

    /** Loads the loop from the sample set in `sampleSetFolder`. */
    explicit Sampler (const juce::File& sampleSetFolder);

    ~Sampler() override;

    void setMenuBarObject (MenuBarObject*);
    void setPlayer (juce::AudioSourcePlayer*);
    void setPlayerGain (float gain);

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo&) override;

    juce::Synthesiser synth;

    /** Magnitude of the last block rendered, before the player's gain; 0 while muted. */
    std::atomic<float> level { 0.0f };

    /** The gain last given to the loop's player, 0 to 1. */
    std::atomic<float> playerGain { 1.0f };

    juce::AudioSourcePlayer* player = nullptr;
    MenuBarObject* menuBarObject = nullptr;

private:
    juce::int64 sampleCount = 0;
    bool once = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Sampler)
};
