#pragma once

#include "sound/OutputLimiter.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>

//==============================================================================
/**
    Where the program's two sound sources meet the audio device: the loop's player and
    the engine's player render side by side, and their sum goes out through a limiter,
    so that the device never receives a sample beyond full scale. Below the limiter's
    ceiling (-1 dBFS) the sum passes untouched, a few milliseconds late.

    It is the one callback registered with the audio device manager. Each player keeps
    its own gain (the long slider sets the loop's); the sources see no device input.
    An offline renderer drives it the same way with prepare() and render().

    Threads: prepare() runs where the device starts (or on the caller's thread when
    rendering offline), render() on the audio thread; render allocates nothing.
*/
class OutputStage : public juce::AudioIODeviceCallback
{
public:
    OutputStage();
    ~OutputStage() override;

    /** Plays the drum loop, behind its filter source. */
    juce::AudioSourcePlayer loopPlayer;

    /** Plays the pad sample engine. */
    juce::AudioSourcePlayer enginePlayer;

    /** Prepares both players and the working space for blocks of up to `blockSize`
        samples (longer blocks are rendered in parts). */
    void prepare (double sampleRate, int blockSize, int numChannels = 2);

    /** Renders `numSamples` of both sources, summed and limited, into `outputs` (null
        entries are skipped). */
    void render (float* const* outputs, int numChannels, int numSamples) noexcept;

    //==============================================================================
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                           float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override;
    void audioDeviceStopped() override;

    /** The most output channels rendered; any further ones are left silent. */
    static constexpr int maxChannels = 8;

    /** The loop plays into the first two channels only: its filter source holds one band
        filter per channel for two (JUCE's would add more on the audio thread, allocating). */
    static constexpr int loopChannels = 2;

    /** How late the output is against the sources, in samples (the limiter's look-ahead). */
    int getLatencySamples() const noexcept { return limiter.getLatencySamples(); }

private:
    void renderPart (float* const* outputs, int numChannels, int offset, int numSamples) noexcept;

    juce::AudioBuffer<float> loopPart;
    OutputLimiter limiter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputStage)
};
