/*
 * Turns gestures into raw MIDI messages stamped with ticks and keeps them in one list per part.
 * The named-control and pad methods look up their numbers and reduce to notes, controllers and
 * System Exclusive, which all pass through add(). The lists stay in call order, so gestures may be
 * written in any order of time. toMidiFile() copies them into tracks, sorts them by tick and
 * encodes them as chunks, leaving the score itself unchanged.
 */
#include "tools/demo/PerformanceScore.h"

#include "device/ControllerMap.h"
#include "device/MidiManager.h"
#include "sound/BeatGrid.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int channel = 0; // MIDI channel 1, as the status byte counts it

// Writes the most significant byte first, as MIDI files store their numbers: 960 in two bytes
// gives 03 C0.
void writeBigEndian (juce::MemoryOutputStream& out, juce::uint32 value, int numBytes)
{
    for (int i = numBytes; --i >= 0;)
        out.writeByte ((char) ((value >> (8 * i)) & 0xFF));
}

// Seven bits go in each byte, and the high bit is set on every byte but the last: 960 is 7 * 128 +
// 64 and becomes 87 40.
void writeVariableLength (juce::MemoryOutputStream& out, juce::uint32 value)
{
    // Five groups of seven bits cover all 32 bits of the value.
    juce::uint8 bytes[5];
    int n = 0;

    // The test comes last so that zero still produces its one byte.
    do
    {
        bytes[n++] = (juce::uint8) (value & 0x7F);
        value >>= 7;
    } while (value != 0);

    // The groups were collected lowest first, so they are written backwards; n reaches 0 at the
    // final byte, which gets no continuation bit.
    while (--n >= 0)
        out.writeByte ((char) (bytes[n] | (n > 0 ? 0x80 : 0)));
}

// The length precedes the body, so the body must be complete before it is written. `type` must
// have four characters.
void writeChunk (juce::MemoryOutputStream& out, const char* type, const juce::MemoryBlock& body)
{
    out.write (type, 4);
    writeBigEndian (out, (juce::uint32) body.getSize(), 4);
    out.write (body.getData(), body.getSize());
}
} // namespace

//==============================================================================
PerformanceScore::PerformanceScore (juce::StringArray names, juce::String titleToUse)
    : title (std::move (titleToUse)), partNames (std::move (names)), parts ((size_t) juce::jmax (1, partNames.size()))
{
}

int PerformanceScore::microsecondsPerBeat()
{
    constexpr double beatSamples = BeatGrid::barLength / 4.0;
    // Rounded to whole microseconds because the file's tempo event holds an integer. The
    // conversions below use the same rounded value, so seconds agree with the tempo written.
    return (int) std::lround (beatSamples * 1.0e6 / BeatGrid::sampleRate);
}

double PerformanceScore::beatsFromSeconds (double seconds)  { return seconds * 1.0e6 / microsecondsPerBeat(); }
double PerformanceScore::secondsFromBeats (double beats)    { return beats * microsecondsPerBeat() / 1.0e6; }

// Rounds to the nearest tick: beat 0.25 is tick 240, and a thirty-second of a beat is 30 ticks.
juce::int64 PerformanceScore::tickAt (double beat)
{
    jassert (beat >= 0.0);
    return (juce::int64) std::llround (beat * ticksPerBeat);
}

// The name must match exactly, case included. An unknown name asserts in debug builds and
// otherwise yields `none` for all four numbers.
PerformanceScore::Numbers PerformanceScore::numbersOf (const juce::String& control)
{
    for (const auto& c : ControllerMap::controls)
        if (control == c.name)
            return { c.note, c.pressure, c.location, c.width };

    jassertfalse; // not a control of the controller
    return { ControllerMap::none, ControllerMap::none, ControllerMap::none, ControllerMap::none };
}

//==============================================================================
void PerformanceScore::add (int part, double beat, std::vector<juce::uint8> bytes)
{
    jassert (juce::isPositiveAndBelow (part, (int) parts.size()));
    parts[(size_t) part].push_back ({ tickAt (beat), std::move (bytes) });
}

void PerformanceScore::noteOn (int part, double beat, int note, int velocity)
{
    add (part, beat, { (juce::uint8) (0x90 | channel), (juce::uint8) note, (juce::uint8) velocity });
}

void PerformanceScore::noteOff (int part, double beat, int note)
{
    add (part, beat, { (juce::uint8) (0x80 | channel), (juce::uint8) note, 0 });
}

void PerformanceScore::controller (int part, double beat, int number, int value)
{
    jassert (juce::isPositiveAndBelow (value, 128));
    // Clamped even where the assertion is compiled out: a data byte above 127 would have its high
    // bit set and be read as a status byte.
    add (part, beat, { (juce::uint8) (0xB0 | channel), (juce::uint8) number, (juce::uint8) juce::jlimit (0, 127, value) });
}

// `data` comes without its frame; F0 and F7 are added here.
void PerformanceScore::sysEx (int part, double beat, const std::vector<juce::uint8>& data)
{
    std::vector<juce::uint8> bytes { 0xF0 };
    bytes.insert (bytes.end(), data.begin(), data.end());
    bytes.push_back (0xF7);
    add (part, beat, std::move (bytes));
}

//==============================================================================
void PerformanceScore::touch (int part, double beat, const juce::String& control)
{
    noteOn (part, beat, numbersOf (control).note);
}

void PerformanceScore::release (int part, double beat, const juce::String& control)
{
    noteOff (part, beat, numbersOf (control).note);
}

void PerformanceScore::level (int part, double beat, const juce::String& control, Level which, int value)
{
    const auto numbers = numbersOf (control);
    const auto number = which == Level::pressure ? numbers.pressure
                      : which == Level::location ? numbers.location
                                                 : numbers.width;
    // Not every level need exist on a control; asking for one whose number is `none` is a caller's
    // mistake.
    jassert (number != ControllerMap::none);
    controller (part, beat, number, value);
}

void PerformanceScore::sweep (int part, double fromBeat, double toBeat, const juce::String& control, Level which,
                              int from, int to, double step)
{
    // A whole number of steps makes the sweep land exactly on `toBeat`, so the real spacing can
    // differ from `step`: 3.75 beats at 0.5 give 8 steps of 0.46875. At least one step keeps the
    // division valid.
    const auto steps = juce::jmax (1, (int) std::lround ((toBeat - fromBeat) / step));
    // Outside the controller range, so the first value is sent even when it is 0.
    int last = -1;

    for (int i = 0; i <= steps; ++i)
    {
        const auto value = (int) std::lround (from + (to - from) * (double) i / steps);

        // From 10 to 12 in eight steps, only steps 0, 2 and 6 send anything.
        if (value != last)
            level (part, fromBeat + (toBeat - fromBeat) * i / steps, control, which, value);

        last = value;
    }
}

//==============================================================================
void PerformanceScore::padTouch (int part, double beat, int pad, int x, int y, int pressure)
{
    // All four messages share a tick; the stable sort in toMidiFile() keeps the note on ahead of
    // the pressure, X and Y.
    noteOn (part, beat, ControllerMap::firstPadNote + pad);
    padPressure (part, beat, pad, pressure);
    padPosition (part, beat, pad, x, y);
}

void PerformanceScore::padRelease (int part, double beat, int pad)
{
    noteOff (part, beat, ControllerMap::firstPadNote + pad);
}

void PerformanceScore::padPressure (int part, double beat, int pad, int pressure)
{
    // Each pad has three consecutive controllers, in the order pressure, X, Y: pad 13 uses offsets
    // 39, 40 and 41.
    controller (part, beat, ControllerMap::firstPadController + 3 * pad, pressure);
}

void PerformanceScore::padPosition (int part, double beat, int pad, int x, int y)
{
    controller (part, beat, ControllerMap::firstPadController + 3 * pad + 1, x);
    controller (part, beat, ControllerMap::firstPadController + 3 * pad + 2, y);
}

void PerformanceScore::padPressureSweep (int part, double fromBeat, double toBeat, int pad, int from, int to, double step)
{
    // Stepped as in sweep(), with both ends included and repeated values left out.
    const auto steps = juce::jmax (1, (int) std::lround ((toBeat - fromBeat) / step));
    int last = -1;

    for (int i = 0; i <= steps; ++i)
    {
        const auto value = (int) std::lround (from + (to - from) * (double) i / steps);

        if (value != last)
            padPressure (part, fromBeat + (toBeat - fromBeat) * i / steps, pad, value);

        last = value;
    }
}

void PerformanceScore::tap (int part, double beat, const juce::String& control, int pressure, double length)
{
    touch (part, beat, control);
    level (part, beat, control, Level::pressure, pressure);
    // The pressure drops to half midway, by integer division: 75 becomes 37.
    level (part, beat + length / 2, control, Level::pressure, pressure / 2);
    release (part, beat + length, control);
}

void PerformanceScore::presetReport (int part, double beat)
{
    std::vector<juce::uint8> report (MidiManager::preset1Loaded.begin(), MidiManager::preset1Loaded.end());
    report.push_back (0x01); // the preset number, never 0 in a report
    sysEx (part, beat, report);
}

//==============================================================================
juce::MemoryBlock PerformanceScore::toMidiFile (double endBeat, int format) const
{
    jassert (format == 0 || format == 1);

    // The tracks as lists of events; the first holds the title, the tempo and the metre.
    std::vector<std::vector<Event>> tracks (1);

    auto meta = [] (int type, std::vector<juce::uint8> data)
    {
        // A length below 128 is its own variable-length encoding, so a plain byte will do.
        jassert (data.size() < 128); // one byte of length
        std::vector<juce::uint8> bytes { 0xFF, (juce::uint8) type, (juce::uint8) data.size() };
        bytes.insert (bytes.end(), data.begin(), data.end());
        return Event { 0, std::move (bytes) };
    };

    auto name = [&meta] (const juce::String& text)
    {
        // Cut to 127 bytes to satisfy the limit in `meta`.
        const auto utf8 = text.toStdString().substr (0, 127);
        return meta (0x03, std::vector<juce::uint8> (utf8.begin(), utf8.end()));
    };

    tracks[0].push_back (name (title));

    const auto tempo = (juce::uint32) microsecondsPerBeat();
    tracks[0].push_back (meta (0x51, { (juce::uint8) (tempo >> 16), (juce::uint8) (tempo >> 8), (juce::uint8) tempo }));
    // The second number is a power of two: 2 means a denominator of 4. Then come 24 MIDI clocks
    // per metronome click and 8 thirty-seconds per quarter.
    tracks[0].push_back (meta (0x58, { 4, 2, 24, 8 })); // 4/4

    for (size_t i = 0; i < parts.size(); ++i)
    {
        // In format 0 no track is added, so back() remains the first track and every part is
        // merged behind the title, tempo and metre.
        if (format == 1)
        {
            tracks.emplace_back();
            tracks.back().push_back (name (partNames[(int) i]));
        }

        tracks.back().insert (tracks.back().end(), parts[i].begin(), parts[i].end());
    }

    juce::MemoryOutputStream file;
    file.write ("MThd", 4);
    writeBigEndian (file, 6, 4);
    writeBigEndian (file, (juce::uint32) format, 2);
    // The count includes the tempo track, so format 1 has one track more than there are parts.
    writeBigEndian (file, (juce::uint32) tracks.size(), 2);
    writeBigEndian (file, ticksPerBeat, 2);

    for (auto& track : tracks)
    {
        // In tick order; equal ticks keep the order in which they were written.
        std::stable_sort (track.begin(), track.end(), [] (const Event& a, const Event& b) { return a.tick < b.tick; });

        juce::MemoryOutputStream body;
        juce::int64 tick = 0;
        // Zero matches no status byte, so a track's first channel message is written in full.
        int runningStatus = 0;

        for (const auto& event : track)
        {
            // Times are stored as distances from the previous event: ticks 0, 240, 240 are written
            // as 0, 240, 0.
            writeVariableLength (body, (juce::uint32) (event.tick - tick));
            tick = event.tick;

            const auto status = event.bytes[0];

            if (status == 0xF0)
            {
                // F0, the length of the rest, the rest (data and F7).
                body.writeByte ((char) 0xF0);
                writeVariableLength (body, (juce::uint32) event.bytes.size() - 1);
                body.write (event.bytes.data() + 1, event.bytes.size() - 1);
                // System Exclusive and meta events cancel running status, so the next channel
                // message must carry its status byte again.
                runningStatus = 0;
            }
            else if (status == 0xFF)
            {
                body.write (event.bytes.data(), event.bytes.size());
                runningStatus = 0;
            }
            else
            {
                // After a pad's note on, the pressure is written with its B0 status, while X and Y
                // follow with just their two data bytes.
                const auto skipStatus = status == runningStatus;
                body.write (event.bytes.data() + (skipStatus ? 1 : 0), event.bytes.size() - (skipStatus ? 1 : 0));
                runningStatus = status;
            }
        }

        // The end marker waits until `endBeat`. If the last event is later, the distance is held
        // at 0, since a negative one would wrap to a huge unsigned value.
        writeVariableLength (body, (juce::uint32) juce::jmax ((juce::int64) 0, tickAt (endBeat) - tick));
        // The length is given explicitly because the marker ends in a zero byte.
        body.write ("\xFF\x2F\x00", 3);

        writeChunk (file, "MTrk", body.getMemoryBlock());
    }

    return file.getMemoryBlock();
}

bool PerformanceScore::writeTo (const juce::File& file, double endBeat, int format) const
{
    // The whole file is built in memory before the disk is touched.
    const auto bytes = toMidiFile (endBeat, format);
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}
