#pragma once

#include "clock/ClockTime.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

//==============================================================================
/**
    A take being recorded: a Standard MIDI File (format 0, one track) that is a complete,
    valid file at every moment, so that a take cut short by a crash, a kill or a full disk
    keeps everything up to its last flush.

    Messages are added with their time since the take began and kept in memory. Each flush
    writes the whole take afresh beside the file, under a hidden name, and then renames it
    over the file: the rename replaces it at once, so the file is the last flush's or the
    one before, never half of either, even when the program is killed in the middle of a
    flush. (Writing the new events in place and then the track's new length would leave,
    between the two writes, a track without its End of Track.) A tick is one sample at
    44100 Hz (22050 ticks to the quarter note at 120 beats per minute), the time of the
    program's audio blocks.

    Only what a Standard MIDI File holds is kept: channel messages and complete System
    Exclusive messages; other system messages are left out.

    Message thread only (or any one thread at a time).
*/
class TakeFile
{
public:
    static constexpr int ticksPerQuarterNote = 22050;
    static constexpr int microsecondsPerQuarterNote = 500000;

    TakeFile();
    ~TakeFile();

    /** Creates `file`, which must not exist yet, and writes an empty take to it. On failure
        the message says why, in the system's words, and nothing is open. */
    juce::Result create (const juce::File& file);

    /** Adds a message at `time` after the take began; a time earlier than the last one
        added counts as that one. Nothing is written before the next flush. */
    void add (ClockTime::Time time, const juce::uint8* data, int size);

    /** Writes what was added since the last flush. On failure the message says why, in the
        system's words, and the file keeps what the last good flush wrote; the take stays
        open, for close(). */
    juce::Result flush();

    /** Ends the take (without flushing). */
    void close();

    bool isOpen() const noexcept                 { return open; }
    const juce::File& getFile() const noexcept   { return file; }

    /** The bytes of the file as the next flush will leave them. */
    juce::int64 getSizeAfterFlush() const noexcept  { return (juce::int64) (start.size() + events.size() + 4); }

    /** The time of the last message added. */
    ClockTime::Time getLastTime() const noexcept { return (ClockTime::Time) lastTick * ticksToTime; }

private:
    static constexpr ClockTime::Time ticksToTime = ClockTime::perSecond / 44100;

    /** Writes the take as it stands to `path`, which is created (and must not exist when
        `exclusive`) or replaced. */
    juce::Result writeWhole (const juce::File& path, bool exclusive) const;

    juce::File file;
    bool open = false;
    std::vector<juce::uint8> start;  // the file's header, the track's header and the tempo
    std::vector<juce::uint8> events; // every event added, without the End of Track
    size_t flushed = 0;              // how many bytes of `events` the file holds
    juce::int64 lastTick = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TakeFile)
};
