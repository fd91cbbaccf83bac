#include "sound/WavHeaderGuard.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <sys/stat.h>

namespace
{
//==============================================================================
void warn (std::ostream& warnings, const juce::String& line)
{
    warnings << line.toStdString() << std::endl;
}

juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

juce::String chunkName (const std::uint8_t* id)
{
    juce::String name;

    for (int i = 0; i < 4; ++i)
        name << (id[i] >= 32 && id[i] < 127 ? juce::String::charToString ((juce::juce_wchar) id[i]) : juce::String ("?"));

    return "\"" + name + "\"";
}

bool isChunk (const std::uint8_t* id, const char* name)
{
    return std::equal (id, id + 4, reinterpret_cast<const std::uint8_t*> (name));
}

/** Reads exactly `size` bytes at `position`; false when the file holds fewer. */
bool readAt (juce::InputStream& in, juce::int64 position, std::uint8_t* dest, int size)
{
    return in.setPosition (position) && in.read (dest, size) == size;
}

/** Empty when `file` is a regular file (or a link to one); "missing" when nothing is there;
    otherwise what it is instead, or why it cannot be looked at. */
juce::String whyNotARegularFile (const juce::File& file)
{
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? juce::String ("missing") : juce::String (std::strerror (errno));

    if (S_ISREG (info.st_mode))  return {};
    if (S_ISDIR (info.st_mode))  return "a folder, not a sample file";
    if (S_ISFIFO (info.st_mode)) return "a FIFO, not a sample file";
    if (S_ISCHR (info.st_mode))  return "a character device, not a sample file";
    if (S_ISBLK (info.st_mode))  return "a block device, not a sample file";
    if (S_ISSOCK (info.st_mode)) return "a socket, not a sample file";

    return "not a regular file";
}

/** Why the float samples of `reader` cannot be played: the first value that is not a
    finite number, or that lies far beyond full scale (where sums and filters after it
    would overflow to infinity); empty when every value is fine. */
juce::String brokenFloatSamples (juce::AudioFormatReader& reader)
{
    constexpr int chunk = 4096;
    juce::AudioBuffer<float> buffer ((int) reader.numChannels, chunk);

    for (juce::int64 start = 0; start < reader.lengthInSamples; start += chunk)
    {
        const auto frames = (int) juce::jmin<juce::int64> (chunk, reader.lengthInSamples - start);

        if (! reader.read (&buffer, 0, frames, start, true, true))
            return "the samples from frame " + juce::String (start) + " cannot be read";

        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            for (int i = 0; i < frames; ++i)
            {
                const auto value = buffer.getSample (c, i);

                if (! std::isfinite (value))
                    return "a sample value that is not a finite number at frame " + juce::String (start + i);

                if (std::abs (value) > WavHeaderGuard::largestFloatSample)
                    return "a sample value of " + juce::String (value) + " at frame " + juce::String (start + i)
                           + ", far beyond full scale";
            }
        }
    }

    return {};
}

//==============================================================================
/**
    The stream a reader gets: the file as it is, except that XML metadata chunks
    ("iXML", "axml") read as "JUNK". JUCE's WAV reader hands their text to its XML
    parser, which runs past the end of text that is not valid UTF-8 and recurses
    once per nesting level; the program needs no metadata, so the reader skips
    them like any chunk it does not know.
*/
class XmlHidingStream : public juce::FileInputStream
{
public:
    explicit XmlHidingStream (const juce::File& wavFile) : juce::FileInputStream (wavFile) {}

    /** File offsets of the chunk ids to hide. */
    std::vector<juce::int64> hidden;

    int read (void* dest, int numBytes) override
    {
        const auto start = getPosition();
        const auto numRead = juce::FileInputStream::read (dest, numBytes);

        for (auto id : hidden)
            for (int k = 0; k < 4; ++k)
                if (id + k >= start && id + k < start + numRead)
                    static_cast<char*> (dest)[id + k - start] = "JUNK"[k];

        return numRead;
    }
};

//==============================================================================
/** What the header of a WAV file says, as far as the program depends on it. */
struct WavHeader
{
    int formatTag = 0;
    bool isFloat = false;
    int numChannels = 0;
    std::uint32_t sampleRate = 0;
    int bitsPerSample = 0;
    juce::int64 numFrames = 0;
};

/** Walks the chunks of a RIFF WAVE file the way JUCE's WAV reader will, and checks
    everything that reader and the sampler take on trust. Returns the reason the
    file is damaged, or an empty string when it is sound; lists where the XML
    metadata chunks start. */
juce::String checkHeader (juce::InputStream& in, WavHeader& header, std::vector<juce::int64>& xmlChunks)
{
    const auto fileSize = in.getTotalLength();

    if (fileSize <= 0)
        return "the file is empty";

    std::uint8_t riff[12];

    if (! readAt (in, 0, riff, 12) || ! isChunk (riff, "RIFF") || ! isChunk (riff + 8, "WAVE"))
        return "not a RIFF WAVE file";

    // The reader walks chunks while it is inside the RIFF size and the stream lasts.
    const auto riffEnd = (juce::int64) juce::ByteOrder::littleEndianInt (riff + 4) + 8;
    juce::int64 position = 12;
    bool haveFormat = false, haveData = false;
    std::uint32_t dataBytes = 0;
    juce::String stoppedAt;

    while (position < riffEnd && position < fileSize)
    {
        std::uint8_t chunk[8];

        // Fewer than eight bytes left: the reader reads a zero chunk there and stops.
        if (! readAt (in, position, chunk, 8))
            break;

        const auto length = juce::ByteOrder::littleEndianInt (chunk + 4);
        const auto bodyStart = position + 8;

        if (bodyStart + (juce::int64) length > fileSize)
            return "the " + chunkName (chunk) + " chunk claims " + juce::String (length) + " bytes but the file holds only "
                   + juce::String (fileSize - bodyStart) + " after its header";

        if (isChunk (chunk, "fmt "))
        {
            if (haveFormat)
                return "more than one \"fmt \" chunk";

            if (length < 16)
                return "the \"fmt \" chunk is only " + juce::String (length) + " bytes long";

            std::uint8_t fmt[40] = {};

            if (! readAt (in, bodyStart, fmt, (int) std::min<std::uint32_t> (length, 40)))
                return "the \"fmt \" chunk cannot be read";

            header.formatTag = juce::ByteOrder::littleEndianShort (fmt);
            header.numChannels = juce::ByteOrder::littleEndianShort (fmt + 2);
            header.sampleRate = juce::ByteOrder::littleEndianInt (fmt + 4);
            header.bitsPerSample = juce::ByteOrder::littleEndianShort (fmt + 14);
            header.isFloat = header.formatTag == 3;

            if (header.formatTag == 0xfffe)
            {
                // WAVE_FORMAT_EXTENSIBLE: the sub-format GUID says PCM (1) or float (3).
                static const std::uint8_t guidTail[12] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
                const auto subFormat = juce::ByteOrder::littleEndianInt (fmt + 24);

                if (length < 40 || ! std::equal (guidTail, guidTail + 12, fmt + 28) || (subFormat != 1 && subFormat != 3))
                    return "an unsupported extensible format";

                header.isFloat = subFormat == 3;
            }

            haveFormat = true;
        }
        else if (isChunk (chunk, "data"))
        {
            if (haveData)
                return "more than one \"data\" chunk";

            if (! haveFormat)
                return "the \"data\" chunk comes before the \"fmt \" chunk";

            dataBytes = length;
            haveData = true;
        }
        else if ((isChunk (chunk, "iXML") || isChunk (chunk, "axml")) && length > 0)
        {
            xmlChunks.push_back (position);
        }
        else if (length == 0 && ! (isChunk (chunk, "bext") || isChunk (chunk, "smpl") || isChunk (chunk, "inst")
                                   || isChunk (chunk, "INST") || isChunk (chunk, "cue ") || isChunk (chunk, "axml")
                                   || isChunk (chunk, "iXML") || isChunk (chunk, "LIST") || isChunk (chunk, "acid")
                                   || isChunk (chunk, "Trkn")))
        {
            // The reader stops at an empty chunk it does not know; so do we.
            stoppedAt = "the WAV reader stops at the empty " + chunkName (chunk) + " chunk at byte " + juce::String (position);
            break;
        }

        position = bodyStart + length + (length & 1);
    }

    if (! (haveFormat && haveData) && stoppedAt.isNotEmpty())
        return stoppedAt;

    if (! haveFormat)
        return "no \"fmt \" chunk";

    if (! haveData)
        return "no \"data\" chunk";

    const auto pcm = (header.formatTag == 1 || header.formatTag == 0xfffe) && ! header.isFloat;
    const auto bits = header.bitsPerSample;

    if (! ((pcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) || (header.isFloat && bits == 32)))
        return "unsupported encoding (format " + juce::String (header.formatTag) + ", " + juce::String (bits) + " bits)";

    if (header.numChannels < 1 || header.numChannels > 2)
        return juce::String (header.numChannels) + " channels";

    if (header.sampleRate < 8000 || header.sampleRate > 384000)
        return "sample rate " + juce::String ((juce::int64) header.sampleRate) + " Hz";

    header.numFrames = dataBytes / (std::uint32_t) (header.numChannels * bits / 8);

    if (header.numFrames == 0)
        return "no sample frames";

    // The sampler counts frames in an int.
    if (header.numFrames > std::numeric_limits<int>::max())
        return juce::String (header.numFrames) + " frames, too many to play";

    return {};
}
} // namespace

//==============================================================================
WavHeaderGuard::Reader WavHeaderGuard::open (const juce::File& file, std::ostream& warnings)
{
    // Only a regular file is opened: opening a FIFO named like a sample would wait for a
    // writer for ever, and a device or a folder holds no sample.
    const auto notRegular = whyNotARegularFile (file);

    if (notRegular == "missing")
    {
        warn (warnings, "VornaDemo: missing sample " + quoted (file));
        return {};
    }

    if (notRegular.isNotEmpty())
    {
        warn (warnings, "VornaDemo: skipping " + quoted (file) + ": " + notRegular);
        return {};
    }

    auto stream = std::make_unique<XmlHidingStream> (file);

    if (! stream->openedOk())
    {
        warn (warnings, "VornaDemo: skipping unreadable sample " + quoted (file) + ": " + stream->getStatus().getErrorMessage());
        return {};
    }

    WavHeader header;
    const auto problem = checkHeader (*stream, header, stream->hidden);

    if (problem.isNotEmpty())
    {
        warn (warnings, "VornaDemo: skipping damaged sample " + quoted (file) + ": " + problem);
        return {};
    }

    stream->setPosition (0);
    Reader reader (juce::WavAudioFormat().createReaderFor (stream.release(), true));

    // The checks above mirror the reader's own walk; should the two ever disagree,
    // the file is not used.
    if (reader == nullptr
        || (juce::uint32) reader->sampleRate != header.sampleRate
        || (int) reader->numChannels != header.numChannels
        || (int) reader->bitsPerSample != header.bitsPerSample
        || reader->usesFloatingPointData != header.isFloat
        || reader->lengthInSamples != header.numFrames)
    {
        warn (warnings, "VornaDemo: skipping damaged sample " + quoted (file) + ": the WAV reader cannot make sense of it");
        return {};
    }

    // Integer samples always lie within full scale; float ones may hold NaN, infinity or
    // absurd values, which would reach the output and every filter after it.
    if (header.isFloat)
    {
        const auto broken = brokenFloatSamples (*reader);

        if (broken.isNotEmpty())
        {
            warn (warnings, "VornaDemo: skipping damaged sample " + quoted (file) + ": " + broken);
            return {};
        }
    }

    return reader;
}
