/*
 * Encodes MIDI events into a byte buffer in memory and turns that buffer into a file with POSIX
 * calls. create() lays down the fixed opening bytes and makes the file, add() appends to the
 * buffer, and flush() sends everything through writeWhole(). The buffer only grows until the next
 * create() empties it, so its size alone tells flush() whether anything is unwritten. add() and
 * flush() do their work only between a successful create() and close().
 */
#include "performance/TakeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// getSizeAfterFlush() counts these bytes as a plain 4, so the two must change together.
const juce::uint8 endOfTrackEvent[] = { 0x00, 0xFF, 0x2F, 0x00 };

// Splits the value into groups of seven bits, highest first, with the top bit set on every byte
// but the last: 200 becomes 0x81 0x48.
void appendVariableLength (std::vector<juce::uint8>& out, juce::uint32 value)
{
    // A 32-bit value needs at most five groups of seven bits.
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

// Loops because write() may take only part of the data.
juce::Result writeAll (int fd, const juce::uint8* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (fd, data, size);

        if (written < 0)
        {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR)
                continue;

            return juce::Result::fail (systemReason());
        }

        if (written == 0)
            return juce::Result::fail ("nothing could be written");

        data += written;
        size -= (size_t) written;
    }

    return juce::Result::ok();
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

    // The header, the track's header (its length filled in at each write) and a tempo that
    // makes a tick one sample.
    start = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1 };
    appendBigEndian (start, ticksPerQuarterNote, 2);
    start.insert (start.end(), { 'M', 'T', 'r', 'k', 0, 0, 0, 0 });
    start.insert (start.end(), { 0x00, 0xFF, 0x51, 0x03 });
    appendBigEndian (start, microsecondsPerQuarterNote, 3);

    events.clear();
    flushed = 0;
    lastTick = 0;
    file = target;

    // An empty take, in a file of its own: one that is there already is never replaced.
    if (auto r = writeWhole (target, true); r.failed())
        return r;

    // Set only once the file is written, so add() and flush() refuse a take that could not be
    // created.
    open = true;
    return juce::Result::ok();
}

void TakeFile::add (ClockTime::Time time, const juce::uint8* data, int size)
{
    if (! open || size <= 0 || data == nullptr)
        return;

    const auto status = data[0];
    const bool isChannelMessage = status >= 0x80 && status < 0xF0;
    // The closing F7 must be there, so a fragment of a longer message is dropped.
    const bool isSysEx = status == 0xF0 && size >= 2 && data[size - 1] == 0xF7;

    if (! isChannelMessage && ! isSysEx)
        return;

    // Rounds down to a whole tick and never goes back, which keeps the unsigned delta below from
    // wrapping.
    const auto tick = juce::jmax (lastTick, (juce::int64) (time / ticksToTime));
    appendVariableLength (events, (juce::uint32) (tick - lastTick));
    lastTick = tick;

    if (isSysEx)
    {
        // F0, the length of what follows it, then the data and the closing F7.
        events.push_back (0xF0);
        // The length leaves out F0 but counts F7: for F0 7E 01 F7 it is 3.
        appendVariableLength (events, (juce::uint32) (size - 1));
        events.insert (events.end(), data + 1, data + size);
    }
    else
    {
        events.insert (events.end(), data, data + size);
    }
}

juce::Result TakeFile::flush()
{
    if (! open)
        return juce::Result::fail ("no take is open");

    if (flushed == events.size())
        return juce::Result::ok();

    // Written whole under a hidden name beside the take, then renamed over it.
    const auto part = file.getSiblingFile ("." + file.getFileName() + ".part");

    if (auto r = writeWhole (part, false); r.failed())
    {
        part.deleteFile();
        return r;
    }

    if (::rename (part.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
    {
        const auto reason = systemReason();
        part.deleteFile();
        return juce::Result::fail (reason);
    }

    // Updated only after the rename, so a failed flush leaves its events to be written by the next
    // one.
    flushed = events.size();
    return juce::Result::ok();
}

void TakeFile::close()
{
    open = false;
}

juce::Result TakeFile::writeWhole (const juce::File& path, bool exclusive) const
{
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    const int fd = ::open (path.getFullPathName().toRawUTF8(), flags, 0644);

    if (fd < 0)
        return juce::Result::fail (systemReason());

    auto head = start;
    // The length field counts only what follows it, hence the 22 bytes of both headers are taken
    // off. An empty take has 29 bytes in `start`, giving 29 - 22 + 0 + 4 = 11.
    const auto trackLength = (juce::uint32) (head.size() - 22 + events.size() + sizeof (endOfTrackEvent));

    // Bytes 18 to 21 hold the length, highest byte first; the copy is patched, so `start` keeps
    // its zeros.
    for (int i = 0; i < 4; ++i)
        head[(size_t) (18 + i)] = (juce::uint8) (trackLength >> (8 * (3 - i)));

    auto r = writeAll (fd, head.data(), head.size());

    if (r.wasOk())
        r = writeAll (fd, events.data(), events.size());

    if (r.wasOk())
        r = writeAll (fd, endOfTrackEvent, sizeof (endOfTrackEvent));

    // A full disk may show only when the data leaves the page cache.
    if (::close (fd) != 0 && r.wasOk())
        r = juce::Result::fail (systemReason());

    return r;
}
