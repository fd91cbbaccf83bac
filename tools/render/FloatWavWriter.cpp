/*
 * Streams float samples into a WAV whose header is written twice: at construction with a frame
 * count of 0, to reserve its 58 bytes, and in finish() over the same bytes with the real count. In
 * between, each write() interleaves one block, appends it and adds to that count.
 */
#include "tools/render/FloatWavWriter.h"

#include <cstring>

FloatWavWriter::FloatWavWriter (juce::OutputStream& stream, int rate, int channels)
    : out (stream), sampleRate (rate), numChannels (channels)
{
    jassert (out.getPosition() == 0);
    writeHeader();
}

void FloatWavWriter::writeHeader()
{
    const auto bytesPerFrame = (juce::uint32) numChannels * 4;
    const auto dataSize = numFrames * bytesPerFrame;

    // The call stands left of the && throughout, so it is still made after an earlier failure,
    // while ok stays false once it has been false.
    ok = out.write ("RIFF", 4) && ok;
    // The RIFF size leaves out its own first 8 bytes: 100 stereo frames make 800 data bytes, so 58
    // - 8 + 800 = 850.
    ok = out.writeInt ((int) (headerSize - 8 + dataSize)) && ok;
    ok = out.write ("WAVEfmt ", 8) && ok;
    ok = out.writeInt (18) && ok;
    ok = out.writeShort (3) && ok; // IEEE float
    ok = out.writeShort ((short) numChannels) && ok;
    ok = out.writeInt (sampleRate) && ok;
    ok = out.writeInt ((int) ((juce::uint32) sampleRate * bytesPerFrame)) && ok;
    ok = out.writeShort ((short) bytesPerFrame) && ok;
    ok = out.writeShort (32) && ok;
    ok = out.writeShort (0) && ok; // no extension
    ok = out.write ("fact", 4) && ok;
    ok = out.writeInt (4) && ok;
    ok = out.writeInt ((int) numFrames) && ok;
    ok = out.write ("data", 4) && ok;
    ok = out.writeInt ((int) dataSize) && ok;
}

bool FloatWavWriter::write (const juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    jassert (buffer.getNumChannels() == numChannels && start + numSamples <= buffer.getNumSamples());

    const auto bytes = (size_t) numSamples * (size_t) numChannels * 4;

    // The scratch memory only grows, so blocks of equal size allocate once.
    if (bytes > interleavedSize)
        interleaved.realloc (interleavedSize = bytes);

    auto* dest = interleaved.get();

    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            juce::uint32 bits;
            const auto value = buffer.getSample (c, start + i);
            std::memcpy (&bits, &value, 4);
            bits = juce::ByteOrder::swapIfBigEndian (bits);
            std::memcpy (dest, &bits, 4);
            dest += 4;
        }
    }

    ok = out.write (interleaved.get(), bytes) && ok;
    numFrames += (juce::uint32) numSamples;
    return ok;
}

bool FloatWavWriter::finish()
{
    // Remembered so that the stream is left after the samples, not after the rewritten header.
    const auto end = out.getPosition();
    ok = out.setPosition (0) && ok;
    writeHeader();
    ok = out.setPosition (end) && ok;
    out.flush();
    return ok;
}
