#include "performance/TakeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr juce::int64 trackLengthOffset = 18; // "MThd", 6, format, tracks, division, "MTrk"
constexpr juce::int64 trackDataOffset = 22;
const juce::uint8 endOfTrackEvent[] = { 0x00, 0xFF, 0x2F, 0x00 };

void appendVariableLength (std::vector<juce::uint8>& out, juce::uint32 value)
{
    juce::uint8 bytes[5];
    int n = 0;

    do
    {
        bytes[n++] = (juce::uint8) (value & 0x7F);
        value >>= 7;
    } while (value != 0);

    while (n > 1)
        out.push_back ((juce::uint8) (bytes[--n] | 0x80));

    out.push_back (bytes[0]);
}

void appendBigEndian (std::vector<juce::uint8>& out, juce::uint32 value, int numBytes)
{
    for (int i = numBytes - 1; i >= 0; --i)
        out.push_back ((juce::uint8) (value >> (8 * i)));
}

juce::String systemReason()
{
    return juce::String (std::strerror (errno));
}
} // namespace

TakeFile::TakeFile() = default;

TakeFile::~TakeFile()
{
    close();
}

juce::Result TakeFile::create (const juce::File& target)
{
    close();

    const auto path = target.getFullPathName();
    const int created = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

    if (created < 0)
        return juce::Result::fail (systemReason());

    fd = created;
    file = target;
    lastTick = 0;
    pending.clear();

    // The header, the track's header, a tempo that makes a tick one sample, and the End of Track.
    std::vector<juce::uint8> start { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1 };
    appendBigEndian (start, ticksPerQuarterNote, 2);
    start.insert (start.end(), { 'M', 'T', 'r', 'k' });
    appendBigEndian (start, 7 + 4, 4);
    start.insert (start.end(), { 0x00, 0xFF, 0x51, 0x03 });
    appendBigEndian (start, microsecondsPerQuarterNote, 3);
    endOfTrack = (juce::int64) start.size();
    start.insert (start.end(), std::begin (endOfTrackEvent), std::end (endOfTrackEvent));

    if (auto r = write (0, start.data(), start.size()); r.failed())
    {
        close();
        return r;
    }

    return juce::Result::ok();
}

void TakeFile::add (ClockTime::Time time, const juce::uint8* data, int size)
{
    if (size <= 0 || data == nullptr)
        return;

    const auto status = data[0];
    const bool isChannelMessage = status >= 0x80 && status < 0xF0;
    const bool isSysEx = status == 0xF0 && size >= 2 && data[size - 1] == 0xF7;

    if (! isChannelMessage && ! isSysEx)
        return;

    const auto tick = juce::jmax (lastTick, (juce::int64) (time / ticksToTime));
    appendVariableLength (pending, (juce::uint32) (tick - lastTick));
    lastTick = tick;

    if (isSysEx)
    {
        // F0, the length of what follows it, then the data and the closing F7.
        pending.push_back (0xF0);
        appendVariableLength (pending, (juce::uint32) (size - 1));
        pending.insert (pending.end(), data + 1, data + size);
    }
    else
    {
        pending.insert (pending.end(), data, data + size);
    }
}

juce::Result TakeFile::flush()
{
    if (fd < 0)
        return juce::Result::fail ("no take is open");

    if (pending.empty())
        return juce::Result::ok();

    // The new events and a new End of Track replace the old End of Track; only then does
    // the track's length grow to take them in.
    auto bytes = pending;
    bytes.insert (bytes.end(), std::begin (endOfTrackEvent), std::end (endOfTrackEvent));

    if (auto r = write (endOfTrack, bytes.data(), bytes.size()); r.failed())
    {
        // Whatever part of them reached the disk lies beyond the track's length, which
        // still ends at the old End of Track: put it back, so the file stays whole.
        write (endOfTrack, endOfTrackEvent, sizeof (endOfTrackEvent));
        (void) ::ftruncate (fd, (off_t) (endOfTrack + (juce::int64) sizeof (endOfTrackEvent)));
        return r;
    }

    const auto newEnd = endOfTrack + (juce::int64) pending.size();
    std::vector<juce::uint8> length;
    appendBigEndian (length, (juce::uint32) (newEnd + 4 - trackDataOffset), 4);

    if (auto r = write (trackLengthOffset, length.data(), length.size()); r.failed())
        return r;

    endOfTrack = newEnd;
    pending.clear();
    return juce::Result::ok();
}

void TakeFile::close()
{
    if (fd >= 0)
        ::close (fd);

    fd = -1;
    pending.clear();
}

juce::Result TakeFile::write (juce::int64 offset, const juce::uint8* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::pwrite (fd, data, size, (off_t) offset);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;

            return juce::Result::fail (systemReason());
        }

        if (written == 0)
            return juce::Result::fail ("nothing could be written");

        data += written;
        size -= (size_t) written;
        offset += written;
    }

    return juce::Result::ok();
}
