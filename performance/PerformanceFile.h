#pragma once

#include "clock/ClockTime.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

//==============================================================================
/**
    A recorded controller performance: the MIDI messages of a Standard MIDI File
    (format 0 or 1), each at its time from the performance's start in the program's
    time units (ClockTime). The offline renderer and the window's playback read them.

    The reader is strict, because the file comes from outside and is played straight
    into the program: it refuses anything that is not a well-formed file, rather than
    guessing what was meant, and says what is wrong and at which byte. Among what it
    refuses: a missing or short header, formats other than 0 and 1, a chunk that claims
    more bytes than the file holds, a track count that disagrees with the header,
    running status that would carry over from an earlier track or past a meta or System
    Exclusive event, data bytes out of range, events that run past the end of their
    track or follow its End of Track, a track without End of Track, status bytes that a
    file may not hold (real-time and system common messages, escaped F7 events, System
    Exclusive messages divided over several events), malformed tempo and End of Track
    events, and performances longer than `maxLength`.

    Tempo events are read from every track into one tempo map, as format 1 asks of the
    first track; events of equal time keep their track order, then their file order.
    Meta events other than tempo and End of Track are checked for their length where the
    file format fixes it and are otherwise passed over; the messages kept are the channel
    messages and complete System Exclusive messages.
*/
class PerformanceFile
{
public:
    /** One message and its time from the performance's start. */
    struct Event
    {
        ClockTime::Time time;
        juce::MidiMessage message;
    };

    /** The messages, in time order. */
    std::vector<Event> events;

    /** The time of the latest End of Track: the length of the performance. */
    ClockTime::Time length = 0;

    int format = 0;
    int numTracks = 0;

    //==============================================================================
    /** Reads `file`. On failure the result's message says what is wrong (without the
        file's name) and `out` is left empty. */
    static juce::Result read (const juce::File& file, PerformanceFile& out);

    /** Reads a file's bytes, as read() does. */
    static juce::Result parse (const void* data, size_t size, PerformanceFile& out);

    /** The largest file read, in bytes. */
    static constexpr size_t maxFileSize = 8 * 1024 * 1024;

    /** The longest performance read: fifteen minutes. */
    static constexpr ClockTime::Time maxLength = 15 * 60 * ClockTime::perSecond;
};
