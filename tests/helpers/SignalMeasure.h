#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

//==============================================================================
/** Measurements on rendered audio: where it is non-zero, its frequency, its loudness,
    its decay and its spectral balance. */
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

    /** Loudness in LUFS of the loudest 400 ms as a listener hears the sound played by the
        program's sampler: its 5 ms fade-in applied, K-weighted after ITU-R BS.1770 (the
        filters designed for the buffer's rate), summed over both speakers (a mono buffer
        plays on both). */
    static double loudness (const juce::AudioBuffer<float>&, double sampleRate);

    /** RMS in dB of the mono mix over each window of `window` samples, hop `hop`. */
    static std::vector<double> envelopeDb (const std::vector<double>& mono, int window, int hop);

    /** Spectral centroid (magnitude-weighted mean frequency, Hz) of `mono` from `start`
        for `length` samples, Hann-windowed. */
    static double centroidHz (const std::vector<double>& mono, int start, int length, double sampleRate);

    /** Share of the power of `mono` [start, start + length) at or above `hz`. */
    static double shareAbove (const std::vector<double>& mono, int start, int length, double sampleRate, double hz);

    /** Magnitude spectrum (Hann window, zero-padded to a power of two): bin k is
        k * sampleRate / (2 * (size - 1)) Hz. */
    static std::vector<double> magnitudes (const std::vector<double>& mono, int start, int length);

    /** Magnitude of the spectrum of samples [start, start + length) of the channel at
        `frequency` Hz (Goertzel, no window). */
    static double magnitudeAt (const juce::AudioBuffer<float>&, int channel, int start, int length,
                               double frequency, double sampleRate = 44100.0);

    /** The frequency from `lowest` to `highest`, in steps of `step` Hz, where that spectrum is largest. */
    static double spectrumPeak (const juce::AudioBuffer<float>&, int channel, int start, int length,
                                double lowest, double highest, double step, double sampleRate = 44100.0);
};
