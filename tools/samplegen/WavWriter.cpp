/*
 * Turns a rendered Audio and its SampleItem into the bytes of a WAV file, in memory. encode() goes
 * through the item's chunk list in order, has chunkBody() build each body, and adds id, size and
 * padding itself, so the body builders return content without a header. storedValues() repeats the
 * conversion done for the data chunk to tell what the file will hold, so the two must change
 * together. Both index the audio by the item's counts, so it must have at least that many channels
 * and frames.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace samplegen
{

namespace
{
// A growing byte buffer whose number writers put the lowest byte first, as RIFF wants, whatever
// the byte order of the machine.
class Bytes
{
public:
    std::vector<std::uint8_t> data;

    void u8 (std::uint8_t v)          { data.push_back (v); }
    void u16 (std::uint32_t v)        { for (int i = 0; i < 2; ++i) u8 ((std::uint8_t) (v >> (8 * i))); }
    // Drops the top byte of v. A negative sample that fits 24 bits keeps its two's complement
    // form: -1 arrives as 0xffffffff and leaves as three bytes of 0xff.
    void u24 (std::uint32_t v)        { for (int i = 0; i < 3; ++i) u8 ((std::uint8_t) (v >> (8 * i))); }
    void u32 (std::uint32_t v)        { for (int i = 0; i < 4; ++i) u8 ((std::uint8_t) (v >> (8 * i))); }
    void text (const std::string& s)  { data.insert (data.end(), s.begin(), s.end()); }

    /** `s` in a field of exactly `size` bytes, zero-filled. */
    void field (const std::string& s, size_t size)
    {
        // Text longer than the field is cut, and text that fills it exactly gets no terminating
        // zero.
        for (size_t i = 0; i < size; ++i)
            u8 (i < s.size() ? (std::uint8_t) s[i] : 0);
    }

    void zeros (size_t count)         { data.insert (data.end(), count, 0); }
};

/** Rounds to the nearest step of a signed integer of `bits`, clamped to its range. */
std::int32_t quantise (double v, int bits)
{
    const auto scale = (double) (1 << (bits - 1));
    const auto q = std::lround (v * scale);
    // The positive side has one step less than the negative one, so full scale needs the clamp: at
    // 16 bits 1.0 rounds to 32768 and is held at 32767, while -1.0 stays -32768.
    return (std::int32_t) std::clamp (q, (long) -scale, (long) scale - 1);
}

// Shared by the INFO list, the broadcast extension and the XMP packet, so that the three name the
// same tool.
const char* const software = "Vorna Demo Lab samplegen";

std::vector<std::uint8_t> infoList (const SampleItem& item)
{
    Bytes b;
    b.text ("INFO");

    // Appends one INFO entry: id, size, text. The size counts the terminating zero but not the pad
    // byte, so a text of four characters has size 5 and takes 6 bytes after the size field.
    const auto sub = [&] (const char* id, const std::string& value)
    {
        const auto size = value.size() + 1;  // with its terminating zero
        b.text (id);
        b.u32 ((std::uint32_t) size);
        b.text (value);
        b.u8 (0);

        if (size % 2 != 0)
            b.u8 (0);
    };

    sub ("INAM", item.title());
    sub ("ISFT", software);
    sub ("ICOP", "Vorna Demo Lab, GPL-3.0-or-later");
    return b.data;
}

// The fields have fixed widths and no ids, so a reader finds them by offset alone: their order and
// sizes must stay as they are. They add up to 602 bytes, and the coding history follows as text of
// free length.
std::vector<std::uint8_t> broadcastExtension (const SampleItem& item)
{
    Bytes b;
    b.field (item.title(), 256);         // description
    b.field ("Vorna Demo Lab", 32);      // originator
    // The remainder keeps the number to six digits at most, so the reference fits its field uncut.
    b.field ("VDL" + std::to_string (item.seed() % 1000000), 32);
    b.field ("2026-01-01", 10);
    b.field ("12:00:00", 8);
    b.u32 (0);                           // time reference, low and high
    b.u32 (0);
    b.u16 (1);                           // version
    b.zeros (64);                        // UMID
    b.zeros (10);                        // loudness fields
    b.zeros (180);                       // reserved
    b.text ("A=PCM,F=" + std::to_string (item.sampleRate) + ",W=" + std::to_string (item.bitsPerSample())
            + ",M=" + (item.numChannels == 1 ? "mono" : "stereo") + ",T=" + software + "\r\n");
    return b.data;
}

std::vector<std::uint8_t> samplerChunk (const SampleItem& item)
{
    // Grooves alone get a loop, over their whole length. The loop count written below must agree
    // with the record at the end: the body is 36 bytes without a loop and 60 with one.
    const auto looped = item.sound == Sound::groove;
    Bytes b;
    b.u32 (0);                                                      // manufacturer
    b.u32 (0);                                                      // product
    // Rounded to whole nanoseconds: 44100 Hz gives 22676.
    b.u32 ((std::uint32_t) std::lround (1.0e9 / item.sampleRate));  // sample period, ns
    // The root note. A chord is entered under its first note, and an item without notes under MIDI
    // note 60.
    b.u32 (item.notes.empty() ? 60u : (std::uint32_t) item.notes.front());
    b.u32 (0);                                                      // pitch fraction
    b.u32 (0);                                                      // SMPTE format
    b.u32 (0);                                                      // SMPTE offset
    b.u32 (looped ? 1u : 0u);                                       // loops
    b.u32 (0);                                                      // sampler data

    if (looped)
    {
        b.u32 (0);                                  // identifier
        b.u32 (0);                                  // forward
        b.u32 (0);                                  // start
        // The last frame that plays, not the one after it: a loop of 48000 frames ends at 47999.
        b.u32 ((std::uint32_t) item.numFrames - 1); // end, inclusive
        b.u32 (0);                                  // fraction
        b.u32 (0);                                  // endless
    }

    return b.data;
}

std::vector<std::uint8_t> xmpPacket (const SampleItem& item)
{
    Bytes b;
    b.text ("<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "  <rdf:Description rdf:about=\"\"\n"
            "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
            "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
            "   <dc:title>" + item.title() + "</dc:title>\n"
            "   <xmp:CreatorTool>" + software + "</xmp:CreatorTool>\n"
            "  </rdf:Description>\n"
            " </rdf:RDF>\n"
            "</x:xmpmeta>\n"
            "<?xpacket end=\"r\"?>");
    return b.data;
}
} // namespace

//==============================================================================
std::vector<float> WavWriter::storedValues (const SampleItem& item, const Audio& audio)
{
    std::vector<float> values;
    values.reserve ((size_t) (item.numFrames * item.numChannels));
    const auto bits = item.bitsPerSample();

    for (int i = 0; i < item.numFrames; ++i)
    {
        for (int c = 0; c < item.numChannels; ++c)
        {
            const auto v = audio[c][(size_t) i];

            if (item.encoding == Encoding::float32)
                values.push_back ((float) v);
            else
                values.push_back ((float) ((double) quantise (v, bits) / (double) (1 << (bits - 1))));
        }
    }

    return values;
}

// Ids are compared with case, so "JUNK" and "junk" are two different chunks. An id that matches no
// branch gives an empty body, which encode() still writes as a chunk of size 0.
std::vector<std::uint8_t> WavWriter::chunkBody (const std::string& id, const SampleItem& item, const Audio& audio)
{
    Bytes b;

    if (id == "fmt ")
    {
        b.u16 (item.encoding == Encoding::float32 ? 3u : 1u);
        b.u16 ((std::uint32_t) item.numChannels);
        b.u32 ((std::uint32_t) item.sampleRate);
        b.u32 ((std::uint32_t) (item.sampleRate * item.bytesPerFrame()));
        b.u16 ((std::uint32_t) item.bytesPerFrame());
        b.u16 ((std::uint32_t) item.bitsPerSample());

        // Without this field the body is 16 bytes; the two more make it the 18 that the item asks
        // for.
        if (item.fmtChunkSize == 18)
            b.u16 (0);  // cbSize
    }
    else if (id == "data")
    {
        const auto bits = item.bitsPerSample();

        for (int i = 0; i < item.numFrames; ++i)
        {
            for (int c = 0; c < item.numChannels; ++c)
            {
                const auto v = audio[c][(size_t) i];

                if (item.encoding == Encoding::float32)
                {
                    const auto f = (float) v;
                    std::uint32_t u;
                    // Copies the bit pattern of the float; a cast to an integer would convert the
                    // value and lose the fraction.
                    std::memcpy (&u, &f, sizeof (u));
                    b.u32 (u);
                }
                else if (bits == 16)
                {
                    b.u16 ((std::uint32_t) quantise (v, 16));
                }
                else
                {
                    b.u24 ((std::uint32_t) quantise (v, 24));
                }
            }
        }
    }
    else if (id == "fact")
    {
        // Counts frames, not single values: a stereo item does not double it.
        b.u32 ((std::uint32_t) item.numFrames);
    }
    else if (id == "LIST")
    {
        b.data = infoList (item);
    }
    else if (id == "bext")
    {
        b.data = broadcastExtension (item);
    }
    else if (id == "smpl")
    {
        b.data = samplerChunk (item);
    }
    else if (id == "_PMX")
    {
        b.data = xmpPacket (item);
    }
    else if (id == "JUNK")
    {
        b.zeros (28);   // room to grow the header in place, as recorders leave it
    }
    else if (id == "junk")
    {
        b.text ("reserved by samplegen");   // 21 bytes: an odd size, padded
    }

    return b.data;
}

std::vector<std::uint8_t> WavWriter::encode (const SampleItem& item, const Audio& audio)
{
    Bytes body;
    body.text ("WAVE");

    for (auto& id : item.chunks)
    {
        const auto chunk = chunkBody (id, item, audio);
        body.text (id);
        // The size is that of the body alone. The pad byte below is left out of it, so the 21
        // bytes of "junk" are announced as 21 and take 22.
        body.u32 ((std::uint32_t) chunk.size());
        body.data.insert (body.data.end(), chunk.begin(), chunk.end());

        if (chunk.size() % 2 != 0)
            body.u8 (0);
    }

    Bytes file;
    file.text ("RIFF");
    // Counts "WAVE" and the chunks with their headers and pad bytes, but not the 8 bytes of "RIFF"
    // and this field. The body is therefore built first: a file of 48 bytes says 40 here.
    file.u32 ((std::uint32_t) body.data.size());
    file.data.insert (file.data.end(), body.data.begin(), body.data.end());
    return file.data;
}

} // namespace samplegen
