#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

//==============================================================================
/**
    Writes 32-bit float WAV: a RIFF file with an 18-byte "fmt " chunk of format 3 (IEEE
    float), a "fact" chunk with the frame count and the interleaved little-endian samples,
    nothing else, so that the same samples always give the same bytes.

    The stream must be able to seek back: the sizes are written when the file is finished.
*/
class FloatWavWriter
{
public:
    /** Writes the header to `out`, which must outlive this and be empty. */
    FloatWavWriter (juce::OutputStream& out, int sampleRate, int numChannels);

    /** Appends `numSamples` from `start` of every channel of `buffer` (which has numChannels). */
    bool write (const juce::AudioBuffer<float>& buffer, int start, int numSamples);

    /** Writes the sizes into the header and flushes; false if anything failed. */
    bool finish();

    /** The bytes before the samples. */
    static constexpr int headerSize = 58;

private:
    void writeHeader();

    juce::OutputStream& out;
    const int sampleRate, numChannels;
    juce::uint32 numFrames = 0;
    juce::HeapBlock<char> interleaved;
    size_t interleavedSize = 0;
    bool ok = true;
};
