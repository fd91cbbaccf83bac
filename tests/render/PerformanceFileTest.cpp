// The strict Standard MIDI File reader of the renderer: times, order, and the damaged
// files it refuses.

#include "offline/RenderTime.h"
#include "performance/PerformanceFile.h"
#include "tools/demo/PerformanceScore.h"

#include "device/MidiManager.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<juce::uint8>;

/** Bytes from hexadecimal text; spaces are ignored. */
Bytes hex (const char* text)
{
    Bytes bytes;
    // Spaces go first, so the tests can group digits as they like: "00 90 3C64" and "00903C64"
    // give the same four bytes.
    juce::String digits = juce::String (text).removeCharacters (" ");

    // Digits must come in pairs: the bound i + 1 < length leaves a lone last digit out instead of
    // making a byte of it.
    for (int i = 0; i + 1 < digits.length(); i += 2)
        bytes.push_back ((juce::uint8) digits.substring (i, i + 2).getHexValue32());

    return bytes;
}

// Takes `a` by value and appends to that copy, so a chain of header and tracks leaves a named
// operand, such as `valid` below, as it was.
Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// A 14-byte header chunk: every number goes high byte first, so 96 becomes 00 60. Nothing is
// checked here, which lets tests ask for format 7, or for a track count that disagrees with the
// tracks appended after it.
Bytes header (int format, int numTracks, int division)
{
    return hex ("4D546864 00000006") + Bytes { (juce::uint8) (format >> 8), (juce::uint8) format,
                                               (juce::uint8) (numTracks >> 8), (juce::uint8) numTracks,
                                               (juce::uint8) (division >> 8), (juce::uint8) division };
}

/** A track chunk around `body`, given in hexadecimal. */
Bytes track (const char* body)
{
    const auto b = hex (body);
    // The length is counted from the body, so it always fits. A test that needs a false length,
    // such as the track cut short, has to write its chunk out in hexadecimal.
    const auto n = (juce::uint32) b.size();
    return hex ("4D54726B") + Bytes { (juce::uint8) (n >> 24), (juce::uint8) (n >> 16), (juce::uint8) (n >> 8), (juce::uint8) n } + b;
}

// Delta time 0, then the meta event FF 2F with no data: enough of a body for cases whose damage
// lies in the header or the track count.
const char* const endOfTrack = "00 FF 2F 00";

// Reads `bytes` and hands back the events by value; the outcome goes to `result` if the caller
// asked for it.
PerformanceFile parse (const Bytes& bytes, juce::Result* result = nullptr)
{
    PerformanceFile file;
    const auto r = PerformanceFile::parse (bytes.data(), bytes.size(), file);

    if (result != nullptr)
        *result = r;

    // The file comes back even when reading failed, so a caller checks `result` before it indexes
    // the events.
    return file;
}

juce::String describe (const PerformanceFile::Event& e)
{
    // The time stays in tenths of a sample and the bytes become lower-case pairs, as in "0: 90 27
    // 64".
    return juce::String (e.time) + ": " + juce::String::toHexString (e.message.getRawData(), e.message.getRawDataSize());
}
} // namespace

//==============================================================================
TEST (PerformanceFile, ReadsWhatTheScoreWritesInBothFormats)
{
    PerformanceScore score ({ "one", "two" });
    // Pad 3 sounds note 0x27. The arguments 10, 20 and 30 arrive on controllers 0x21, 0x22 and
    // 0x20, and 0x20 is sent first, so the expected order is 30, 10, 20.
    score.padTouch (0, 0.0, 3, 10, 20, 30);                   // note and three controllers: running status
    score.touch (1, 1.0, "HSlider Two");
    score.level (1, 1.0, "HSlider Two", PerformanceScore::Level::location, 64);
    score.presetReport (0, 2.5);
    score.padRelease (0, 4.0, 3);

    // A beat is 960 ticks of 615329 us; times are tenths of a sample: beat 4 is the loop's
    // bar of 108544 samples.
    const juce::StringArray expected {
        "0: 90 27 64", "0: b0 20 1e", "0: b0 21 0a", "0: b0 22 14",
        "271360: 90 02 64", "271360: b0 02 40",
        "678400: f0 7e 00 06 03 00 66 2b 1e 00 00 00 18 12 00 01 f7",
        "1085440: 80 27 00",
    };

    // One expected list serves both formats. Format 1 spreads the score over three tracks, so the
    // reader has to merge them by time to give the same sequence as the single track of format 0.
    for (int format : { 0, 1 })
    {
        SCOPED_TRACE (format);
        const auto bytes = score.toMidiFile (5.0, format);
        PerformanceFile file;
        const auto result = PerformanceFile::parse (bytes.getData(), bytes.getSize(), file);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        EXPECT_EQ (file.format, format);
        EXPECT_EQ (file.numTracks, format == 0 ? 1 : 3);
        // 5 x 271360. The last event lies at beat 4, so the length must come from the end of the
        // tracks, not from the last message.
        EXPECT_EQ (file.length, 1356800) << "five beats";

        juce::StringArray read;

        for (const auto& e : file.events)
            read.add (describe (e));

        // Joined into one string, a missing, extra or misplaced event shows in a single failure
        // message next to the whole sequence.
        EXPECT_EQ (read.joinIntoString (" | "), expected.joinIntoString (" | "));
    }
}

TEST (PerformanceFile, TimesFollowTheTempoMapFromAnyTrackAndTheSmpteRate)
{
    // 96 ticks a quarter; half a second a quarter, then (from tick 96, in track 1) a quarter second.
    const auto tempoChange = header (1, 2, 96)
                           + track ("00 FF 51 03 07 A1 20  60 FF 51 03 03 D0 90  00 FF 2F 00")
                           + track ("00 90 3C 64  81 40 80 3C 00  60 FF 2F 00");
    juce::Result result = juce::Result::ok();
    auto file = parse (tempoChange, &result);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    // Only the two notes count: tempo and End of Track events shape the times but do not appear
    // among the events.
    ASSERT_EQ (file.events.size(), 2u);
    // The delta 81 40 is 1 x 128 + 64 = 192 ticks, so the note-off lies 96 ticks past the tempo
    // change: 0.5 s + 0.25 s. The change stands in the other track, so applying each track's tempo
    // to itself alone would fail here.
    EXPECT_EQ (file.events[1].time, RenderTime::perSecond * 3 / 4) << "96 ticks at 0.5 s, 96 at 0.25 s";
    EXPECT_EQ (file.length, RenderTime::perSecond) << "96 more at 0.25 s";

    // 25 frames of 40 ticks: a tick is a millisecond; 29 stands for 29.97 frames a second.
    file = parse (header (0, 1, 0xE728) + track ("87 68 90 3C 64  00 FF 2F 00"), &result);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    // The division's high byte 0xE7 is -25 as a signed byte, and 0x28 is 40 ticks a frame. The
    // delta 87 68 is 7 x 128 + 104 = 1000 ticks, one second.
    EXPECT_EQ (file.events[0].time, RenderTime::perSecond) << "1000 ticks";

    file = parse (header (0, 1, 0xE364) + track ("97 38 90 3C 64  00 FF 2F 00"), &result);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    // 0xE3 is -29 and 0x64 is 100 ticks a frame, so 2997 ticks a second. The delta 97 38 is 23 x
    // 128 + 56 = 3000 ticks, and 3000 / 2997 x 441000 is 441441.4; a plain 29 frames a second
    // would give about 456207.
    EXPECT_EQ (file.events[0].time, 441441) << "3000 ticks of 1/2997 s";
}

TEST (PerformanceFile, EventsAtOneTimeKeepTrackOrderThenFileOrder)
{
    // The second track uses running status for controller 3, at the same tick 96 as controller 2
    // before it and controller 4 in the third track.
    const auto bytes = header (1, 3, 96)
                     + track ("00 B0 01 01  00 FF 2F 00")
                     + track ("60 B0 02 02  00 03 03  00 FF 2F 00")
                     + track ("60 B0 04 04  00 FF 2F 00");
    juce::Result result = juce::Result::ok();
    const auto file = parse (bytes, &result);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    ASSERT_EQ (file.events.size(), 4u);

    // The controllers are numbered in the order they must come out, so a merge that swaps events
    // of equal time shows up as a wrong number.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (file.events[(size_t) i].message.getControllerNumber(), i + 1);
}

//==============================================================================
TEST (PerformanceFile, DamagedFilesAreRefusedWithAClearMessage)
{
    const auto valid = header (0, 1, 96) + track ("00 90 3C 64  60 80 3C 00  00 FF 2F 00");
    // The undamaged file must pass first; otherwise the cases built from it could be refused for
    // some other reason than the one they name.
    ASSERT_TRUE (PerformanceFile::parse (valid.data(), valid.size(), *std::make_unique<PerformanceFile>()).wasOk());

    struct Case
    {
        const char* what;
        Bytes bytes;
        // A part of the expected message, so that a file refused for the wrong reason still fails
        // the test.
        const char* message;
    };

    // Byte positions count from the start of the file: 14 bytes of header and 8 of track header
    // put the first event's delta time at 22 and its status at 23. `valid` has 12 bytes of events,
    // so it ends at 34. In the running status case the first track's 8 bytes end at 30, the
    // second's header at 38, and the data byte after the delta stands at 39. In the last case a
    // tick is a quarter of 0xFFFFFF us, about 16.8 s, and 60 of them make about 1007 s.
    const Case cases[] = {
        { "empty file",                   {},                                                    "the file is empty" },
        { "not a MIDI file",              hex ("52494646 00000004 524D4944"),                    "does not start with \"MThd\"" },
        { "header cut short",             hex ("4D546864 00000006 0000"),                        "the header chunk is cut short" },
        { "header under six bytes",       hex ("4D546864 00000004 0000 0001") + track (endOfTrack), "4 bytes long; it must be at least 6" },
        { "header past the file's end",   hex ("4D546864 00000040 0000 0001 0060"),              "claims 64 bytes but only 6 follow" },
        { "format 2",                     header (2, 1, 96) + track (endOfTrack),                "format 2 (independent patterns) is not supported" },
        { "format 7",                     header (7, 1, 96) + track (endOfTrack),                "format 7, which is no Standard MIDI File format" },
        { "format 0, two tracks",         header (0, 2, 96) + track (endOfTrack) + track (endOfTrack), "exactly one track; the header says 2" },
        { "no tracks",                    header (1, 0, 96),                                     "holds no track" },
        { "no ticks per quarter",         header (0, 1, 0) + track (endOfTrack),                 "0 ticks per quarter note" },
        { "23 frames per second",         header (0, 1, 0xE928) + track (endOfTrack),            "gives 23 frames per second" },
        { "no ticks per frame",           header (0, 1, 0xE700) + track (endOfTrack),            "0 ticks per frame" },
        { "track cut short",              header (0, 1, 96) + hex ("4D54726B 00000010 0090 3C64"), "claims 16 bytes but only 4 follow: the file is cut short" },
        { "fewer tracks than said",       header (1, 2, 96) + track (endOfTrack),                "says 2 tracks but the file holds 1" },
        { "more tracks than said",        header (1, 1, 96) + track (endOfTrack) + track (endOfTrack), "more tracks than the 1 its header says" },
        { "bytes after the last chunk",   valid + hex ("000102"),                                "3 bytes at byte 34 after the last chunk are too few" },
        { "no chunk after the last one",  valid + hex ("00000000 00000000"),                     "the bytes at byte 34 are no chunk" },
        { "running status across tracks", header (1, 2, 96) + track ("00 90 3C 64  00 FF 2F 00") + track ("00 3E 64  00 FF 2F 00"),
                                          "track 2: data byte 0x3E at byte 39 uses running status, but no status byte came before it in this track" },
        { "running status after a meta event", header (0, 1, 96) + track ("00 90 3C 64  00 FF 01 01 41  00 3E 64  00 FF 2F 00"),
                                          "data byte 0x3E at byte 32 uses running status after a meta or System Exclusive event" },
        { "event past the end of its track", header (0, 1, 96) + track ("00 90 3C"),             "track 1: the event at byte 22 runs past the end of the track" },
        { "event after End of Track",     header (0, 1, 96) + track ("00 FF 2F 00  00 90 3C 64"), "an event at byte 26 follows the End of Track event" },
        { "no End of Track",              header (0, 1, 96) + track ("00 90 3C 64  60 80 3C 00"), "the track ends without an End of Track event" },
        { "delta time of five bytes",     header (0, 1, 96) + track ("81 81 81 81 00  FF 2F 00"), "the delta time at byte 22 is longer than four bytes" },
        { "real-time byte in a track",    header (0, 1, 96) + track ("00 F8  00 FF 2F 00"),      "status byte 0xF8 at byte 23 is a real-time or system common message" },
        { "escaped event",                header (0, 1, 96) + track ("00 F7 02 F8 FA  00 FF 2F 00"), "the escaped event (F7) at byte 23 is not supported" },
        { "System Exclusive without F7",  header (0, 1, 96) + track ("00 F0 03 7E 00 06  00 FF 2F 00"), "does not end with F7; messages divided over several events are not supported" },
        { "System Exclusive past the end", header (0, 1, 96) + track ("00 F0 40 7E F7"),         "the System Exclusive event at byte 22 claims 64 bytes, past the end of the track" },
        { "status inside System Exclusive", header (0, 1, 96) + track ("00 F0 04 7E 90 06 F7  00 FF 2F 00"), "holds 0x90 at byte 26; its data bytes must be below 0x80" },
        { "note cut short by a status",   header (0, 1, 96) + track ("00 90 3C 90 3C 64  00 FF 2F 00"), "status byte 0x90 at byte 25 cuts short the 0x90 event at byte 22" },
        { "tempo of two bytes",           header (0, 1, 96) + track ("00 FF 51 02 07 A1  00 FF 2F 00"), "the tempo event at byte 22 has 2 data bytes" },
        { "tempo of zero",                header (0, 1, 96) + track ("00 FF 51 03 00 00 00  00 FF 2F 00"), "sets 0 microseconds per quarter note" },
        { "End of Track with data",       header (0, 1, 96) + track ("00 FF 2F 01 00"),           "the End of Track event at byte 22 has 1 data bytes" },
        { "time signature of three bytes", header (0, 1, 96) + track ("00 FF 58 03 04 02 18  00 FF 2F 00"), "the time signature event at byte 22 has 3 data bytes" },
        { "meta type above 0x7F",         header (0, 1, 96) + track ("00 FF 80 00  00 FF 2F 00"), "has type 0x80" },
        { "meta past the end",            header (0, 1, 96) + track ("00 FF 01 40 41"),           "the meta event at byte 22 claims 64 bytes, past the end of the track" },
        { "over fifteen minutes",         header (0, 1, 1) + track ("00 FF 51 03 FF FF FF  3C FF 2F 00"), "lasts longer than 900.0 s" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PerformanceFile file;
        // An event put in beforehand makes the emptiness check below mean something: a refused
        // file must also clear what the caller's object held.
        file.events.push_back ({ 1, juce::MidiMessage::noteOn (1, 60, 1.0f) });
        const auto result = PerformanceFile::parse (c.bytes.data(), c.bytes.size(), file);

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (c.message)) << result.getErrorMessage();
        EXPECT_TRUE (file.events.empty());
    }
}

TEST (PerformanceFile, NoMutationOfAFileCrashesTheReader)
{
    // A performance with every kind of event, then thousands of mutants of it: bytes
    // changed, dropped, added and cut off. Each is read or refused; none crashes, and what
    // is read is in time order within the performance's length.
    PerformanceScore score ({ "a", "b" });
    score.padTouch (0, 0.25, 5, 30, 90, 100);
    score.sweep (1, 0.5, 2.0, "LongSlider", PerformanceScore::Level::location, 0, 127, 1.0 / 8.0);
    score.presetReport (1, 1.0);
    score.tap (0, 1.5, "PlayButton");
    score.padRelease (0, 2.5, 5);
    const auto block = score.toMidiFile (3.0);
    const Bytes original (static_cast<const juce::uint8*> (block.getData()),
                          static_cast<const juce::uint8*> (block.getData()) + block.getSize());

    // The fixed seed gives the same mutants on each run, so a failure can be repeated.
    juce::Random random (20240610);
    int accepted = 0;

    for (int n = 0; n < 4000; ++n)
    {
        auto bytes = original;

        // Between one and three edits: the count is lowered before the test, so a start value of 3
        // runs for 2, 1 and 0.
        for (int edits = 1 + random.nextInt (3); --edits >= 0;)
        {
            // nextInt needs a limit above zero, which is why the loop stops below as soon as an
            // edit has emptied the file.
            const auto at = (size_t) random.nextInt ((int) bytes.size());

            switch (random.nextInt (4))
            {
                case 0:  bytes[at] = (juce::uint8) random.nextInt (256); break;
                case 1:  bytes.erase (bytes.begin() + (long) at); break;
                case 2:  bytes.insert (bytes.begin() + (long) at, (juce::uint8) random.nextInt (256)); break;
                // Keeps the first `at` bytes; with `at` 0 nothing is left.
                default: bytes.resize (at); break;
            }

            if (bytes.empty())
                break;
        }

        PerformanceFile file;

        // A refusal needs no check, since most damage may rightly cause one; a crash would end the
        // whole test run.
        if (PerformanceFile::parse (bytes.data(), bytes.size(), file).wasOk())
        {
            ++accepted;

            for (size_t i = 0; i < file.events.size(); ++i)
            {
                // Equality is allowed: an event may fall on the very end, and below, neighbours
                // may share a time.
                ASSERT_LE (file.events[i].time, file.length);

                // The first event has no neighbour before it, and i - 1 would wrap round in an
                // unsigned index.
                if (i > 0)
                {
                    ASSERT_LE (file.events[i - 1].time, file.events[i].time);
                }
            }
        }
    }

    // Without this the loop could pass having checked no events at all, if the reader refused
    // everything.
    EXPECT_GT (accepted, 0) << "some mutants (a changed data byte) are still good files";
}
