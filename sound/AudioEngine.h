#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

class MenuBarObject;
class Pad;

//==============================================================================
/**
    The audio source that turns pads, buttons and rotaries into sound: a sample
    synthesiser (four pad banks and the cheer sound), a two-voice sine synthesiser,
    two band-pass filters and the pad repeat clock.
*/
class AudioEngine : public juce::AudioSource
{
public:
    /** Loads the sample set found beside the program. */
    AudioEngine();

    /** Loads the sample set in `sampleSetFolder` (the folder that holds pads/, buttons/, longSlider/). */
    explicit AudioEngine (const juce::File& sampleSetFolder);

    ~AudioEngine() override;

    void setMenuBarObject (MenuBarObject*);
    void setSamplerFilter (juce::IIRFilterAudioSource*);

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo&) override;

    void setLFO (int rotary, double rate);
    void setPitch (int rotary, double frequency);

    /** The surface's pads by pad index; filled in by the main window, read on the audio thread. */
    std::array<Pad*, 16> pads {};

    juce::Synthesiser sampleSynth;
    juce::Synthesiser sineSynth;

    /** Magnitude of the last block rendered. */
    std::atomic<float> level { 0.0f };

    juce::IIRFilterAudioSource* samplerFilter = nullptr;
    MenuBarObject* menuBarObject = nullptr;

    /** Filter 0 processes channel 0, filter 1 channel 1. */
    std::array<std::unique_ptr<juce::IIRFilter>, 2> filters;

    const int sampleRate = 44100;

private:
    juce::int64 sampleCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioEngine)
};
