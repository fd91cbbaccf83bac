#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <ostream>

//==============================================================================
/**
    Opens one sample file as WAV only once it has checked everything that JUCE's WAV
    reader and the sampler take on trust: that it is a regular file, that its chunks fit
    the file and its header is sane (a sample rate of 8000 to 384000 Hz, one or two
    channels, an encoding the reader knows, a length the file really holds) and, for
    float samples, that every value is a finite number within largestFloatSample. XML
    metadata chunks, which the program does not need, are hidden from the reader.
*/
class WavHeaderGuard
{
public:
    using Reader = std::unique_ptr<juce::AudioFormatReader>;

    /** A float sample of greater magnitude (60 dB above full scale) is taken for damage. */
    static constexpr float largestFloatSample = 1000.0f;

    /** The reader of `file`; nullptr, with one line naming the file written to `warnings`,
        for anything but a sane WAV file: a missing file, a FIFO, a device or a folder as
        much as a damaged file. */
    static Reader open (const juce::File& file, std::ostream& warnings);
};
