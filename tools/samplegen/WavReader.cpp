/*
 * Loads a WAV file whole into memory, walks its chunks once to note the format and where the
 * samples lie, then turns the interleaved samples into the separate channels of an Audio. Decoding
 * waits until the walk is over, so the data chunk may come before the format chunk. A file that
 * can't be used comes back as a Result whose error names the file and the reason.
 */
#include "WavReader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace samplegen
{

namespace
{
// Builds the value byte by byte, lowest first, so the result doesn't depend on the byte order of
// the machine. The caller makes sure that the bytes exist.
std::uint32_t le (const std::vector<std::uint8_t>& b, size_t at, int bytes)
{
    std::uint32_t v = 0;

    for (int i = 0; i < bytes; ++i)
        v |= (std::uint32_t) b[at + (size_t) i] << (8 * i);

    return v;
}

WavReader::Result failure (const std::filesystem::path& file, const std::string& why)
{
    WavReader::Result r;
    r.error = file.string() + ": " + why;
    return r;
}
} // namespace

WavReader::Result WavReader::read (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);

    if (! in)
        return failure (file, "cannot open");

    const std::vector<std::uint8_t> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());

    // The length is tested first: the two comparisons read up to byte 12. The RIFF size in between
    // is not used; the walk goes by the real length of the file.
    if (bytes.size() < 12 || std::memcmp (bytes.data(), "RIFF", 4) != 0 || std::memcmp (bytes.data() + 8, "WAVE", 4) != 0)
        return failure (file, "not a RIFF WAVE file");

    int tag = 0, channels = 0, bits = 0;
    double rate = 0.0;
    size_t dataAt = 0, dataSize = 0;
    bool haveFormat = false;

    for (size_t pos = 12; pos + 8 <= bytes.size();)
    {
        const auto size = (size_t) le (bytes, pos + 4, 4);
        const auto body = pos + 8;
        // A chunk that claims more than the file holds is cut to what is there: with a size of
        // 1000 and 600 bytes left, held is 600.
        const auto held = std::min (size, bytes.size() - body);

        if (std::memcmp (bytes.data() + pos, "fmt ", 4) == 0 && held >= 16)
        {
            tag = (int) le (bytes, body, 2);
            channels = (int) le (bytes, body + 2, 2);
            rate = (double) le (bytes, body + 4, 4);
            bits = (int) le (bytes, body + 14, 2);

            if (tag == 0xfffe && held >= 26)    // extensible: the real tag opens the sub-format GUID
                tag = (int) le (bytes, body + 24, 2);

            haveFormat = true;
        }
        else if (std::memcmp (bytes.data() + pos, "data", 4) == 0)
        {
            dataAt = body;
            dataSize = held;
        }

        // A chunk of odd size is followed by a pad byte that its size leaves out, so a body of 21
        // bytes moves the walk on by 22.
        pos = body + size + (size & 1);
    }

    if (! haveFormat || dataAt == 0)
        return failure (file, "no format or no data chunk");

    const auto isFloat = tag == 3 && (bits == 32 || bits == 64);
    const auto isPcm = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);

    if (! (isFloat || isPcm) || channels < 1 || channels > 8 || rate < 1000.0)
        return failure (file, "unsupported encoding (tag " + std::to_string (tag) + ", " + std::to_string (bits) + " bits, "
                                  + std::to_string (channels) + " channels)");

    const auto sampleBytes = (size_t) bits / 8;
    // The division drops an incomplete last frame: 1003 bytes of 16-bit stereo, at 4 bytes a
    // frame, give 250 frames.
    const auto frames = (int) (dataSize / (sampleBytes * (size_t) channels));
    Result result;
    result.audio = Audio (channels, frames, rate);

    for (int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            const auto at = dataAt + ((size_t) i * (size_t) channels + (size_t) c) * sampleBytes;
            const auto raw = le (bytes, at, (int) sampleBytes);
            double v = 0.0;

            if (isFloat && bits == 32)
            {
                float f;
                std::memcpy (&f, &raw, sizeof (f));
                v = f;
            }
            else if (isFloat)
            {
                const auto wide = (std::uint64_t) raw | (std::uint64_t) le (bytes, at + 4, 4) << 32;
                double d;
                std::memcpy (&d, &wide, sizeof (d));
                v = d;
            }
            else if (bits == 8)
            {
                v = ((double) raw - 128.0) / 128.0;     // 8-bit WAV is unsigned
            }
            else
            {
                // Sign-extend from `bits` and scale to -1..1.
                const auto shift = 32 - bits;
                // Shifting up puts the sample's sign bit at the top, and the signed shift down
                // copies it: 24-bit 0xffffff becomes -1, not 16777215.
                const auto s = (std::int32_t) (raw << shift) >> shift;
                v = (double) s / (double) (1u << (bits - 1));
            }

            result.audio[c][(size_t) i] = v;
        }
    }

    return result;
}

} // namespace samplegen
