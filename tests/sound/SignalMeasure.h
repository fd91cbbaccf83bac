#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

//==============================================================================
/** Measurements on rendered audio: where it is non-zero, its frequency, its loudness. */
class SignalMeasure
{
public:
    struct Onset
    {
        int position;
        float value;
    };

    /** Every non-zero sample of the channel, in order. */
    static std::vector<Onset> nonZeroSamples (const juce::AudioBuffer<float>&, int channel = 0);

    /** Frequency in Hz from the rising zero crossings (interpolated) of
        samples [start, start + length) of the channel. */
    static double frequency (const juce::AudioBuffer<float>&, int channel, int start, int length, double sampleRate = 44100.0);

    static float rms (const juce::AudioBuffer<float>&, int channel, int start, int length);

    /** Magnitude of the spectrum of samples [start, start + length) of the channel at
        `frequency` Hz (Goertzel, no window). */
    static double magnitudeAt (const juce::AudioBuffer<float>&, int channel, int start, int length,
                               double frequency, double sampleRate = 44100.0);

    /** The frequency from `lowest` to `highest`, in steps of `step` Hz, where that spectrum is largest. */
    static double spectrumPeak (const juce::AudioBuffer<float>&, int channel, int start, int length,
                                double lowest, double highest, double step, double sampleRate = 44100.0);
};
