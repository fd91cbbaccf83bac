/*
 * Reads a Standard MIDI File into a time-ordered list of messages. read() fetches the bytes of a
 * regular file and hands them to parse(), which runs parseOrThrow() and turns a thrown Malformed
 * into a failed Result. parseOrThrow() checks the header, then has one TrackReader per track chunk
 * collect events and tempo changes by tick. Ticks become clock times only after every track is
 * read, because a tempo change in one track moves the events of all of them. TimeMap relies on the
 * earlier steps for a division that is not zero and for tempo changes sorted by tick.
 */
#include "performance/PerformanceFile.h"

#include "performance/FileKind.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
using Tick = juce::int64;
// Tick times tempo can pass 64 bits before the length check refuses them: the compiler's
// 128-bit integer, an extension of GCC and Clang that -Wpedantic is told is meant.
__extension__ typedef __int128 Wide;

/** Thrown inside the reader and turned into the failed Result at its top. */
struct Malformed
{
    juce::String what;
};

[[noreturn]] void fail (const juce::String& what)
{
    throw Malformed { what };
}

juce::String hex (int byte)
{
    return "0x" + juce::String::toHexString (byte).toUpperCase().paddedLeft ('0', 2);
}

juce::String at (size_t position)
{
    return "byte " + juce::String ((juce::int64) position);
}

// Reads the most significant byte first: 01 E0 gives 1 * 256 + 224 = 480. The caller makes sure
// that the bytes are there, and more than four would not fit the result.
juce::uint32 bigEndian (const juce::uint8* p, int numBytes)
{
    juce::uint32 value = 0;

    for (int i = 0; i < numBytes; ++i)
        value = (value << 8) | p[i];

    return value;
}

//==============================================================================
/** A tempo event: from `tick` on, a quarter note lasts `microseconds`. */
struct TempoChange
{
    Tick tick;
    int microseconds;
};

// The tick counts from the start of the track, not from the event before.
struct TrackEvent
{
    Tick tick;
    juce::MidiMessage message;
};

// What one track chunk yields. Both lists are in file order and so in rising tick order, since
// delta times are never negative.
struct Track
{
    std::vector<TrackEvent> events;
    std::vector<TempoChange> tempos;
    Tick endTick = 0;
};

//==============================================================================
/** Reads the events of one track chunk, bytes [begin, end) of the file. */
class TrackReader
{
public:
    TrackReader (const juce::uint8* fileData, size_t begin, size_t endOfTrack, int trackNumber)
        : data (fileData), pos (begin), end (endOfTrack), number (trackNumber)
    {
    }

    // Walks the chunk from `pos` to `end`, adding up delta times into an absolute tick. It uses up
    // the reader's position, so each reader serves for one call.
    Track read()
    {
        Track track;
        Tick tick = 0;
        int runningStatus = 0;        // 0: none
        bool statusCancelled = false; // a meta or System Exclusive event came since the last status
        bool ended = false;

        while (pos < end)
        {
            // The event's place in the error messages is that of its delta time, not of its status
            // byte.
            eventStart = pos;

            // Tested at the top of the loop, so any byte left in the chunk after the End of Track
            // is refused, even if it would not form an event.
            if (ended)
                failHere ("an event at " + at (pos) + " follows the End of Track event");

            tick += readVariableLength ("delta time");

            const auto statusPosition = pos;
            int status = nextByte();

            // A byte below 0x80 where a status is due means running status: after 00 90 3C 40, the
            // bytes 10 3E 40 are a second 90 event, 16 ticks later, with data 3E 40.
            if (status < 0x80)
            {
                // Both cases are refused; statusCancelled only chooses which explanation is given.
                if (runningStatus == 0)
                    failHere (statusCancelled
                                  ? "data byte " + hex (status) + " at " + at (statusPosition)
                                        + " uses running status after a meta or System Exclusive event, which cancels it"
                                  : "data byte " + hex (status) + " at " + at (statusPosition)
                                        + " uses running status, but no status byte came before it in this track"
                                        + " (running status does not carry over from one track to the next)");

                status = runningStatus;
                --pos; // the byte is the event's first data byte
            }

            // Only channel messages (0x80 to 0xEF) leave a status behind for the events after
            // them.
            if (status < 0xF0)
            {
                runningStatus = status;
                track.events.push_back ({ tick, readChannelMessage (status) });
            }
            else if (status == 0xFF)
            {
                runningStatus = 0;
                statusCancelled = true;

                if (readMetaEvent (tick, track))
                {
                    ended = true;
                    track.endTick = tick;
                }
            }
            else if (status == 0xF0)
            {
                runningStatus = 0;
                statusCancelled = true;
                track.events.push_back ({ tick, readSysEx() });
            }
            else if (status == 0xF7)
            {
                failHere ("the escaped event (F7) at " + at (statusPosition) + " is not supported");
            }
            else
            {
                failHere ("status byte " + hex (status) + " at " + at (statusPosition)
                          + " is a real-time or system common message, which a MIDI file may not hold");
            }
        }

        if (! ended)
            fail (prefix() + "the track ends without an End of Track event");

        return track;
    }

private:
    juce::String prefix() const { return "track " + juce::String (number) + ": "; }

    [[noreturn]] void failHere (const juce::String& what) const { fail (prefix() + what); }

    int nextByte()
    {
        if (pos >= end)
            failHere ("the event at " + at (eventStart) + " runs past the end of the track");

        return data[pos++];
    }

    /** A variable-length number: at most four bytes, seven bits each. */
    juce::uint32 readVariableLength (const char* what)
    {
        // The top bit of a byte says that another follows, and the low seven bits are appended: 81
        // 48 gives 1 * 128 + 72 = 200. Four bytes reach at most 268435455, so the 32-bit value
        // cannot overflow.
        const auto start = pos;
        juce::uint32 value = 0;

        for (int i = 0; i < 4; ++i)
        {
            const auto byte = nextByte();
            value = (value << 7) | (juce::uint32) (byte & 0x7F);

            if ((byte & 0x80) == 0)
                return value;
        }

        failHere (juce::String ("the ") + what + " at " + at (start) + " is longer than four bytes");
    }

    /** A length followed by that many bytes, all inside the track. */
    size_t readLength (const juce::String& what)
    {
        const auto length = (size_t) readVariableLength ("length");

        // Compared with the bytes left rather than as pos + length, which needs no sum that could
        // wrap. `pos` never passes `end`, so the difference is never negative.
        if (length > end - pos)
            failHere (what + " at " + at (eventStart) + " claims " + juce::String ((juce::int64) length)
                      + " bytes, past the end of the track");

        return length;
    }

    juce::MidiMessage readChannelMessage (int status)
    {
        // Program change (C0) and channel pressure (D0) carry one data byte, the other channel
        // messages two.
        const auto kind = status & 0xF0;
        const int numData = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        int bytes[2] = { 0, 0 };

        for (int i = 0; i < numData; ++i)
        {
            const auto position = pos;
            bytes[i] = nextByte();

            // A status byte here means that the event lacks data. Taking it as data would put
            // every later event of the track out of step.
            if (bytes[i] >= 0x80)
                failHere ("status byte " + hex (bytes[i]) + " at " + at (position) + " cuts short the "
                          + hex (status) + " event at " + at (eventStart));
        }

        return numData == 1 ? juce::MidiMessage (status, bytes[0])
                            : juce::MidiMessage (status, bytes[0], bytes[1]);
    }

    /** Reads one meta event; true when it is the End of Track. */
    bool readMetaEvent (Tick tick, Track& track)
    {
        const auto typePosition = pos;
        const auto type = nextByte();

        if (type >= 0x80)
            failHere ("the meta event at " + at (eventStart) + " has type " + hex (type) + " (at "
                      + at (typePosition) + "); meta types are below 0x80");

        const auto length = readLength ("the meta event");
        const auto* body = data + pos;
        // Moves past the body before the type is looked at, so events that are passed over need no
        // case of their own. `body` keeps the start for the tempo.
        pos += length;

        // The lengths that the file format fixes; other meta events are passed over.
        auto requireLength = [&] (const char* name, std::initializer_list<size_t> allowed)
        {
            if (std::find (allowed.begin(), allowed.end(), length) == allowed.end())
                failHere (juce::String (name) + " event at " + at (eventStart) + " has "
                          + juce::String ((juce::int64) length) + " data bytes, which that event never has");
        };

        switch (type)
        {
            case 0x00: requireLength ("the sequence number", { 0, 2 }); break;
            case 0x20: requireLength ("the channel prefix", { 1 }); break;
            case 0x21: requireLength ("the port prefix", { 1 }); break;
            case 0x54: requireLength ("the SMPTE offset", { 5 }); break;
            case 0x58: requireLength ("the time signature", { 4 }); break;
            case 0x59: requireLength ("the key signature", { 2 }); break;

            case 0x2F:
                requireLength ("the End of Track", { 0 });
                return true;

            case 0x51:
            {
                requireLength ("the tempo", { 3 });
                // Three bytes are certain here because the length was just checked. 07 A1 20 gives
                // 500000, which is 120 quarter notes per minute.
                const auto microseconds = (int) bigEndian (body, 3);

                // With 0 microseconds per quarter note, all ticks up to the next tempo change
                // would fall on one moment.
                if (microseconds == 0)
                    failHere ("the tempo event at " + at (eventStart) + " sets 0 microseconds per quarter note");

                track.tempos.push_back ({ tick, microseconds });
                break;
            }

            default:
                break;
        }

        return false;
    }

    /** A complete System Exclusive message: F0, data bytes, F7. */
    juce::MidiMessage readSysEx()
    {
        const auto length = readLength ("the System Exclusive event");

        // The length counts the bytes after F0, the closing F7 included. Zero is tested first,
        // because `pos + length - 1` would otherwise name the byte before the body.
        if (length == 0 || data[pos + length - 1] != 0xF7)
            failHere ("the System Exclusive event at " + at (eventStart)
                      + " does not end with F7; messages divided over several events are not supported");

        // One byte more than the stated length, for the F0 that the file does not count: F0 05 7E
        // 7F 09 01 F7 has length 5 and makes a message of 6 bytes.
        juce::HeapBlock<juce::uint8> bytes (length + 1);
        bytes[0] = 0xF0;

        for (size_t i = 0; i < length; ++i)
        {
            const auto byte = data[pos + i];

            // The last byte is left out of this test, since it is the F7 checked above.
            if (i + 1 < length && byte >= 0x80)
                failHere ("the System Exclusive event at " + at (eventStart) + " holds " + hex (byte) + " at "
                          + at (pos + i) + "; its data bytes must be below 0x80");

            bytes[i + 1] = byte;
        }

        pos += length;
        return juce::MidiMessage (bytes.get(), (int) length + 1);
    }

    const juce::uint8* data;
    // The next byte to read and the end of the chunk; `pos` may reach `end` but not pass it.
    size_t pos, end;
    size_t eventStart = 0;
    int number;
};

//==============================================================================
/** Turns ticks into times on the performance clock, by the tempo map or the SMPTE rate. */
class TimeMap
{
public:
    /** `division` as the header gives it. */
    TimeMap (int division, std::vector<TempoChange> changes)
    {
        // The top bit selects the time base: set, the ticks divide SMPTE frames and tempo plays no
        // part; clear, the division is the number of ticks per quarter note.
        if ((division & 0x8000) != 0)
        {
            // The high byte is the frame rate as a negative number. For E7 28 it is -25, so 25
            // frames of 40 ticks: 1000 ticks per second, and one tick is 441 time units.
            const auto framesPerSecond = -(int) (juce::int8) (division >> 8);
            const auto ticksPerFrame = division & 0xFF;

            // 29 stands for 30000/1001 frames per second.
            numerator = framesPerSecond == 29 ? ClockTime::perSecond * 1001 : ClockTime::perSecond;
            denominator = (Wide) ticksPerFrame * (framesPerSecond == 29 ? 30000 : framesPerSecond);
            return;
        }

        smpte = false;
        numerator = ClockTime::perSecond;
        // Time is ticks times microseconds per quarter, divided by ticks per quarter and by a
        // million. Keeping that as a single fraction leaves one rounding, in timeOf().
        denominator = (Wide) division * 1000000; // tick times microseconds per quarter

        // The last tempo event at a tick wins; before the first one a quarter lasts half a second.
        segments.push_back ({ 0, 0, 500000 });

        for (const auto& change : changes)
        {
            auto& last = segments.back();
            // The sum so far at the start of the new segment. With 96 ticks per quarter and a
            // change to 250000 at tick 96, it is 96 * 500000 = 48000000. The changes must come in
            // tick order, or the difference would go negative.
            const Wide startTicks = last.ticksTimesTempo + (Wide) (change.tick - last.tick) * last.microseconds;

            // A change at tick 0 lands here and replaces the default tempo, so no segment has zero
            // length.
            if (change.tick == last.tick)
                last.microseconds = change.microseconds;
            else
                segments.push_back ({ change.tick, startTicks, change.microseconds });
        }
    }

    /** The time of `tick`, or more than `limit` if it lies past it. */
    ClockTime::Time timeOf (Tick tick, ClockTime::Time limit) const
    {
        Wide scaled;

        if (smpte)
        {
            scaled = (Wide) tick;
        }
        else
        {
            // upper_bound finds the first segment that starts after the tick, and the one before
            // it holds the tick. Stepping back is always possible, because the first segment
            // starts at tick 0 and ticks are not negative.
            auto segment = std::upper_bound (segments.begin(), segments.end(), tick,
                                             [] (Tick t, const Segment& s) { return t < s.tick; });
            --segment;
            scaled = segment->ticksTimesTempo + (Wide) (tick - segment->tick) * segment->microseconds;
        }

        // Adding half the denominator rounds to the nearest unit. In the example above, tick 192
        // gives 48000000 + 96 * 250000 = 72000000; over 96000000 that is 0.75 s, or 330750 units.
        const Wide time = (scaled * numerator + denominator / 2) / denominator;
        // The limit is applied before the value is narrowed, so a huge time cannot wrap into a
        // small one that looks valid.
        return time > (Wide) limit ? limit + 1 : (ClockTime::Time) time;
    }

private:
    struct Segment
    {
        Tick tick;
        Wide ticksTimesTempo; // microseconds times ticks per quarter, at `tick`
        int microseconds;
    };

    bool smpte = true;
    // Time units per scaled tick, as a fraction. In SMPTE mode the scaled tick is the plain tick
    // and `segments` stays empty.
    Wide numerator = 1, denominator = 1;
    std::vector<Segment> segments;
};

//==============================================================================
juce::String chunkName (const juce::uint8* p)
{
    juce::String name;

    // Bytes that are not printable ASCII appear as hex, so that a damaged chunk type can still be
    // shown in a message.
    for (int i = 0; i < 4; ++i)
        name << (p[i] >= 0x20 && p[i] < 0x7F ? juce::String::charToString ((juce::juce_wchar) p[i]) : hex (p[i]));

    return name;
}

bool isPrintable (const juce::uint8* p)
{
    return std::all_of (p, p + 4, [] (juce::uint8 c) { return c >= 0x20 && c < 0x7F; });
}

juce::String secondsText (ClockTime::Time t)
{
    return juce::String (ClockTime::toSeconds (t), 1) + " s";
}

// Each size test comes before the reads that depend on it, so the order of the checks matters.
// `out` may be partly filled when this throws; parse() clears it.
void parseOrThrow (const juce::uint8* data, size_t size, PerformanceFile& out)
{
    if (size == 0)
        fail ("the file is empty");

    if (size > PerformanceFile::maxFileSize)
        fail ("the file is " + juce::String ((juce::int64) size) + " bytes long; the longest read is "
              + juce::String ((juce::int64) PerformanceFile::maxFileSize));

    if (size < 4 || std::memcmp (data, "MThd", 4) != 0)
        fail ("not a Standard MIDI File: it does not start with \"MThd\"");

    // Four bytes of type, four of length and the six of the smallest header. From here on, `size -
    // 8` cannot wrap.
    if (size < 14)
        fail ("the header chunk is cut short: the file ends at " + at (size));

    const auto headerLength = bigEndian (data + 4, 4);

    // A longer header is accepted: its first six bytes are used, and the chunk loop starts after
    // its stated length.
    if (headerLength < 6)
        fail ("the header chunk is " + juce::String (headerLength) + " bytes long; it must be at least 6");

    if (headerLength > size - 8)
        fail ("the header chunk claims " + juce::String (headerLength) + " bytes but only "
              + juce::String ((juce::int64) (size - 8)) + " follow: the file is cut short");

    const auto format = (int) bigEndian (data + 8, 2);
    const auto numTracks = (int) bigEndian (data + 10, 2);
    const auto division = (int) bigEndian (data + 12, 2);

    if (format == 2)
        fail ("format 2 (independent patterns) is not supported; only formats 0 and 1 are");

    if (format > 2)
        fail ("the header gives format " + juce::String (format) + ", which is no Standard MIDI File format");

    if (numTracks == 0)
        fail ("the header says the file holds no track");

    if (format == 0 && numTracks != 1)
        fail ("a format 0 file holds exactly one track; the header says " + juce::String (numTracks));

    if ((division & 0x8000) != 0)
    {
        const auto framesPerSecond = -(int) (juce::int8) (division >> 8);

        if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30)
            fail ("the SMPTE time division gives " + juce::String (framesPerSecond)
                  + " frames per second; it must be 24, 25, 29 or 30");

        // This and the test for a zero division below keep TimeMap's denominator from being 0.
        if ((division & 0xFF) == 0)
            fail ("the SMPTE time division gives 0 ticks per frame");
    }
    else if (division == 0)
    {
        fail ("the time division is 0 ticks per quarter note");
    }

    // The chunks: every track, and alien chunks, which are passed over.
    std::vector<Track> tracks;

    // A chunk is accepted only if it fits the bytes left, so `pos` never passes `size` and the
    // loop ends exactly at the end of the file.
    for (size_t pos = 8 + headerLength; pos < size;)
    {
        if (size - pos < 8)
            fail (juce::String ((juce::int64) (size - pos)) + " bytes at " + at (pos)
                  + " after the last chunk are too few for a chunk header: the file is cut short");

        if (! isPrintable (data + pos))
            fail ("the bytes at " + at (pos) + " are no chunk: its type " + chunkName (data + pos)
                  + " is not four letters");

        const auto length = (size_t) bigEndian (data + pos + 4, 4);

        if (length > size - pos - 8)
            fail ("the chunk \"" + chunkName (data + pos) + "\" at " + at (pos) + " claims "
                  + juce::String ((juce::int64) length) + " bytes but only " + juce::String ((juce::int64) (size - pos - 8))
                  + " follow: the file is cut short");

        if (std::memcmp (data + pos, "MTrk", 4) == 0)
        {
            // Tested before the track is read, so a surplus track is refused without decoding it.
            // Too few tracks can only be seen after the loop.
            if ((int) tracks.size() == numTracks)
                fail ("the file holds more tracks than the " + juce::String (numTracks) + " its header says");

            tracks.push_back (TrackReader (data, pos + 8, pos + 8 + length, (int) tracks.size() + 1).read());
        }

        pos += 8 + length;
    }

    if ((int) tracks.size() != numTracks)
        fail ("the header says " + juce::String (numTracks) + " tracks but the file holds "
              + juce::String ((int) tracks.size()));

    // One tempo map from every track, in tick order; at equal ticks, in track order.
    std::vector<TempoChange> tempos;

    for (const auto& track : tracks)
        tempos.insert (tempos.end(), track.tempos.begin(), track.tempos.end());

    // The sort must be stable: of two changes at one tick TimeMap keeps the later in the list,
    // which is the one from the later track.
    std::stable_sort (tempos.begin(), tempos.end(), [] (const auto& a, const auto& b) { return a.tick < b.tick; });

    const TimeMap timeMap (division, std::move (tempos));

    out.length = 0;

    // timeOf() answers maxLength + 1 for any track that ends too late, which is enough for the
    // test below to catch it.
    for (const auto& track : tracks)
        out.length = std::max (out.length, timeMap.timeOf (track.endTick, PerformanceFile::maxLength));

    if (out.length > PerformanceFile::maxLength)
        fail ("the performance lasts longer than " + secondsText (PerformanceFile::maxLength)
              + ", the longest rendered");

    // All events in tick order; at equal ticks in track order, then in file order.
    std::vector<const TrackEvent*> merged;

    // The pointers lead into the tracks' own lists, which must not change until the copies below
    // are made.
    for (const auto& track : tracks)
        for (const auto& event : track.events)
            merged.push_back (&event);

    // Stability keeps the order of simultaneous messages, such as a controller change that has to
    // come before a note at the same tick.
    std::stable_sort (merged.begin(), merged.end(), [] (const auto* a, const auto* b) { return a->tick < b->tick; });

    out.events.reserve (merged.size());

    for (const auto* event : merged)
    {
        // No event lies past its own track's End of Track, and the length was checked above, so
        // this is a true time and never the value that stands for too late.
        const auto time = timeMap.timeOf (event->tick, PerformanceFile::maxLength);
        auto message = event->message;
        // The message carries the same time in seconds as the event does in clock units.
        message.setTimeStamp (ClockTime::toSeconds (time));
        out.events.push_back ({ time, std::move (message) });
    }

    out.format = format;
    out.numTracks = numTracks;
}
} // namespace

//==============================================================================
juce::Result PerformanceFile::parse (const void* data, size_t size, PerformanceFile& out)
{
    out = {};

    try
    {
        parseOrThrow (static_cast<const juce::uint8*> (data), size, out);
        return juce::Result::ok();
    }
    catch (const Malformed& malformed)
    {
        // The length may already be set, to one unit past maxLength when the performance is too
        // long.
        out = {};
        return juce::Result::fail (malformed.what);
    }
}

juce::Result PerformanceFile::read (const juce::File& file, PerformanceFile& out)
{
    out = {};

    // Only a regular file is read: a FIFO or a device (/dev/zero) could keep the reader
    // waiting, or feeding it, for ever. The kind is checked before opening, and again on the
    // open file in case the name was given to something else in between.
    auto refusal = [] (const FileKind& kind)
    {
        switch (kind.type)
        {
            case FileKind::Type::missing:    return juce::Result::fail ("there is no such file");
            case FileKind::Type::unreadable: return juce::Result::fail ("the file cannot be read: " + kind.description);
            case FileKind::Type::regular:    return juce::Result::ok();
            case FileKind::Type::folder:
            case FileKind::Type::other:      break;
        }

        return juce::Result::fail ("it is " + kind.description + ", not a file");
    };

    if (auto r = refusal (FileKind::of (file)); r.failed())
        return r;

    // O_NONBLOCK keeps the open from waiting for a writer if the name has become a FIFO since the
    // check; O_CLOEXEC keeps the descriptor from passing to programs started later.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return juce::Result::fail ("the file cannot be read: " + juce::String (std::strerror (errno)));

    // Closes the descriptor on every return below, after the Result has been made.
    const juce::ScopeGuard closeFile { [fd] { ::close (fd); } };

    if (auto r = refusal (FileKind::ofOpenFile (fd)); r.failed())
        return r;

    // Reads at most one byte more than the longest file, whatever its size claims.
    std::vector<juce::uint8> bytes (maxFileSize + 1);
    size_t size = 0;

    while (size < bytes.size())
    {
        // read() may give fewer bytes than asked for, so the loop goes on until the end of the
        // file or a full buffer.
        const auto got = ::read (fd, bytes.data() + size, bytes.size() - size);

        // A signal interrupted the call before it read anything; it is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
            return juce::Result::fail ("the file cannot be read: " + juce::String (std::strerror (errno)));

        if (got == 0)
            break;

        size += (size_t) got;
    }

    // The one extra byte in the buffer is what shows this: a file of exactly maxFileSize bytes
    // leaves it unfilled and is accepted.
    if (size > maxFileSize)
        return juce::Result::fail ("the file is longer than " + juce::String ((juce::int64) maxFileSize)
                                   + " bytes, the longest read");

    return parse (bytes.data(), size, out);
}
