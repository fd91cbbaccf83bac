// Takes recorded from the controller: valid files at every flush with the messages and times
// that arrived, kept through a kill and a full disk, refused folders said so, and rendered to
// what was heard while they were made.

#include "app/Instrument.h"
#include "app/MenuBarObject.h"
#include "app/PerformanceDesk.h"
#include "clock/ManualTime.h"
#include "helpers/FakeMidiPorts.h"
#include "helpers/FixtureSampleSet.h"
#include "helpers/SignalMeasure.h"
#include "helpers/TempFolder.h"
#include "offline/OfflineRenderer.h"
#include "performance/PerformanceFile.h"
#include "performance/TakeFile.h"
#include "performance/TakeFolder.h"
#include "performance/TakeRecorder.h"
#include "sound/OutputStage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr ClockTime::Time perSample = ClockTime::perSecond / 44100;

struct Timed
{
    ClockTime::Time time;
    juce::MidiMessage message;
};

ClockTime::Time atSample (juce::int64 sample) { return sample * perSample; }

/** A controller's playing at known times, none on a block's start: pads, a button, a
    controller, a preset report on channel 16 and 1 alike. */
std::vector<Timed> playing()
{
    const juce::uint8 report[] = { 0x7E, 0x00, 0x06, 0x03, 0x00, 0x66, 0x2B, 0x1E, 0x00, 0x00, 0x00, 0x18, 0x12, 0x00, 0x01 };

    return {
        { atSample (4411), juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100) },
        { atSample (4411), juce::MidiMessage::controllerEvent (1, 23, 90) },
        { atSample (9000), juce::MidiMessage::noteOff (1, 36) },
        { atSample (17777), juce::MidiMessage::noteOn (16, 41, (juce::uint8) 80) },
        { atSample (23001), juce::MidiMessage::createSysExMessage (report, (int) sizeof (report)) },
        { atSample (30303), juce::MidiMessage::noteOff (16, 41, (juce::uint8) 64) },
        { atSample (40000), juce::MidiMessage::noteOn (1, 11, (juce::uint8) 127) },
        { atSample (40100), juce::MidiMessage::noteOn (1, 11, (juce::uint8) 0) },
        { atSample (52345), juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100) },
        { atSample (60000), juce::MidiMessage::noteOff (1, 45) },
    };
}

std::vector<juce::uint8> bytesOf (const juce::MidiMessage& m)
{
    return { m.getRawData(), m.getRawData() + m.getRawDataSize() };
}

void expectSameMessages (const PerformanceFile& file, const std::vector<Timed>& expected, size_t count)
{
    ASSERT_EQ (file.events.size(), count);

    for (size_t i = 0; i < count; ++i)
    {
        EXPECT_EQ (file.events[i].time, expected[i].time) << "message " << i;
        EXPECT_EQ (bytesOf (file.events[i].message), bytesOf (expected[i].message)) << "message " << i;
    }
}

/** The program as the window wires it on a fixture sample set, over fake ports on which
    the controller is plugged in, on a clock the test moves on, rendering its audio a block
    at a time as the device asks for it; its takes go to a folder of its own. */
struct LiveRig
{
    LiveRig() : instrument (samples.getFolder(), time)
    {
        ports.inputs = { "Midi Through", "Vorna 1" };
        ports.outputs = { "Midi Through", "Vorna 1" };
        instrument.linkLiveDevice (ports, console);
        instrument.getOutput().prepare (44100.0, blockSize, 2);
        instrument.startPeriodicWork();
        runDue();
        desk().setTakesFolder (folder);
    }

    ~LiveRig() { folder.deleteRecursively(); }

    PerformanceDesk& desk() { return *instrument.getDesk(); }

    void runDue()
    {
        instrument.getClock().runDue();
        instrument.deliverControlEvents();
    }

    /** Moves the time on to `t`, running the clock's work that falls due on the way. */
    void advanceTo (ClockTime::Time t)
    {
        auto& clock = instrument.getClock();

        while (clock.nextDue() <= t)
        {
            time.set (clock.nextDue());
            runDue();
        }

        time.set (t);
    }

    static constexpr int blockSize = 512;

    const FixtureSampleSet samples;
    const juce::File folder = makeTempFolder ("take-live");
    ManualTime time;
    FakeMidiPorts ports; // outlives the device link
    std::ostringstream console;
    Instrument instrument;
};

PerformanceFile readTake (const juce::File& file)
{
    PerformanceFile take;
    const auto r = PerformanceFile::read (file, take);
    EXPECT_TRUE (r.wasOk()) << r.getErrorMessage();
    return take;
}

/** The non-zero output samples above `floor`, from `from` on. */
std::vector<int> onsets (const juce::AudioBuffer<float>& out, int from)
{
    std::vector<int> positions;

    for (const auto& onset : SignalMeasure::nonZeroSamples (out))
        if (onset.position >= from && std::abs (onset.value) > 1.0e-5f)
            if (positions.empty() || onset.position - positions.back() > 64)
                positions.push_back (onset.position - from);

    return positions;
}
} // namespace

//==============================================================================
TEST (TakeFile, IsAValidPerformanceAfterEveryFlushWithTheMessagesAndTimesAdded)
{
    const auto folder = makeTempFolder ("take-file");
    const auto file = folder.getChildFile ("take.mid");
    const auto messages = playing();

    TakeFile take;
    ASSERT_TRUE (take.create (file).wasOk());
    EXPECT_TRUE (readTake (file).events.empty());

    // A file that exists is never replaced.
    TakeFile other;
    EXPECT_TRUE (other.create (file).failed());

    for (size_t i = 0; i < messages.size(); ++i)
    {
        const auto& m = messages[i].message;
        take.add (messages[i].time, m.getRawData(), m.getRawDataSize());

        if (i % 3 == 1)
        {
            ASSERT_TRUE (take.flush().wasOk());
            expectSameMessages (readTake (file), messages, i + 1);
        }
    }

    ASSERT_TRUE (take.flush().wasOk());
    take.close();
    const auto whole = readTake (file);
    expectSameMessages (whole, messages, messages.size());
    EXPECT_EQ (whole.length, messages.back().time);

    folder.deleteRecursively();
}

TEST (TakeFile, AKilledRecordingKeepsEveryFlushAndAFullDiskKeepsWhatWasWritten)
{
    const auto folder = makeTempFolder ("take-kill");
    const auto killed = folder.getChildFile ("killed.mid"), full = folder.getChildFile ("full.mid");
    int flushed[2];
    ASSERT_EQ (::pipe (flushed), 0);

    // A child records without end, telling each flush, until it is killed mid-take.
    const auto recording = ::fork();
    ASSERT_GE (recording, 0);

    if (recording == 0)
    {
        TakeFile take;

        if (take.create (killed).failed())
            ::_exit (1);

        for (int n = 0;; ++n)
        {
            const auto on = juce::MidiMessage::noteOn (1, 36 + n % 16, (juce::uint8) 100);
            take.add (atSample (n * 100), on.getRawData(), on.getRawDataSize());

            if (n % 10 == 9)
            {
                if (take.flush().failed())
                    ::_exit (1);

                const char tick = 'f';
                (void) ::write (flushed[1], &tick, 1);
            }
        }
    }

    ::close (flushed[1]);
    char tick;

    for (int n = 0; n < 50; ++n)
        ASSERT_EQ (::read (flushed[0], &tick, 1), 1);

    ::kill (recording, SIGKILL);
    int status = 0;
    ::waitpid (recording, &status, 0);
    ::close (flushed[0]);
    EXPECT_TRUE (WIFSIGNALED (status));

    EXPECT_GE (readTake (killed).events.size(), 500u);

    // A disk that fills (a file size limit stands in for it) fails the flush with the
    // system's reason and leaves the file as the last good flush wrote it.
    const auto filling = ::fork();
    ASSERT_GE (filling, 0);

    if (filling == 0)
    {
        std::signal (SIGXFSZ, SIG_IGN);
        const rlimit limit { 4096, 4096 };
        ::setrlimit (RLIMIT_FSIZE, &limit);

        TakeFile take;

        if (take.create (full).failed())
            ::_exit (2);

        for (int n = 0; n < 10000; ++n)
        {
            const auto on = juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100);
            take.add (atSample (n), on.getRawData(), on.getRawDataSize());

            if (n % 50 == 49)
                if (const auto r = take.flush(); r.failed())
                    ::_exit (r.getErrorMessage() == "File too large" ? 0 : 3);
        }

        ::_exit (4);
    }

    ::waitpid (filling, &status, 0);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0);

    const auto kept = readTake (full);
    EXPECT_GT (kept.events.size(), 500u);
    EXPECT_EQ (kept.events.size() % 50, 0u) << "whole flushes only";

    folder.deleteRecursively();
}

TEST (TakeRecorder, TheMidiInputThreadHandsEveryMessageOverWhileTheMessageThreadWrites)
{
    const auto folder = makeTempFolder ("take-threads");
    ManualTime time;
    TakeRecorder recorder (time);
    ASSERT_TRUE (recorder.start (folder.getChildFile ("take.mid")).wasOk());

    constexpr int count = 16000; // each message numbered in a pitch wheel's 14 bits
    std::atomic<bool> done { false };
    std::atomic<int> flushes { 0 };

    // Bursts of 1000, each let through two flushes before the next: however slow the
    // machine (a sanitizer's build), a burst fits the queue while the writer runs beside it.
    std::thread midiInput ([&]
    {
        for (int n = 0; n < count; ++n)
        {
            recorder.handleIncomingMidiMessage (nullptr, juce::MidiMessage::pitchWheel (1, n));

            if (n % 1000 == 999)
                for (const auto after = flushes.load() + 2; flushes.load() < after;)
                    std::this_thread::sleep_for (std::chrono::microseconds (100));
        }

        done = true;
    });

    while (! done)
    {
        ASSERT_TRUE (recorder.flush().wasOk());
        ++flushes;
    }

    midiInput.join();
    ASSERT_TRUE (recorder.stop().wasOk());

    const auto take = readTake (folder.getChildFile ("take.mid"));
    EXPECT_EQ ((int) take.events.size() + recorder.getNumLost(), count);
    EXPECT_LT (recorder.getNumLost(), count / 10);

    // In order; a busy machine may lose some when the queue is full, and says how many.
    for (size_t i = 1; i < take.events.size(); ++i)
        ASSERT_GT (take.events[i].message.getPitchWheelValue(), take.events[i - 1].message.getPitchWheelValue()) << i;

    folder.deleteRecursively();
}

TEST (TakeFolder, TheMusicFolderAsTheDesktopNamesItAndTakesNamedByTime)
{
    const auto home = makeTempFolder ("take-home");
    home.getChildFile (".config").createDirectory();
    home.getChildFile (".config/user-dirs.dirs").replaceWithText ("# written by xdg-user-dirs-update\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n");

    auto env = [&] (std::map<std::string, juce::String> vars)
    {
        vars["HOME"] = home.getFullPathName();
        return [vars] (const char* name) { const auto it = vars.find (name); return it != vars.end() ? it->second : juce::String(); };
    };

    EXPECT_EQ (TakeFolder::musicFolder (env ({ { "XDG_MUSIC_DIR", "/srv/music" } })), juce::File ("/srv/music"));
    EXPECT_EQ (TakeFolder::musicFolder (env ({})), home.getChildFile ("Musik"));
    EXPECT_EQ (TakeFolder::musicFolder (env ({ { "XDG_CONFIG_HOME", "/nowhere" } })), home.getChildFile ("Music"));

    const auto takes = TakeFolder::takesIn (home);
    takes.createDirectory();
    const juce::Time when (2026, 11, 16, 18, 30, 5);
    const auto first = TakeFolder::newTake (takes, when);
    EXPECT_EQ (first.getFileName(), "Vorna 2026-12-16 18-30-05.mid");
    first.create();
    EXPECT_EQ (TakeFolder::newTake (takes, when).getFileName(), "Vorna 2026-12-16 18-30-05 (2).mid");

    home.deleteRecursively();
}

//==============================================================================
TEST (Recording, ATakeFromTheControllerRendersToWhatWasHeardWhileItWasMade)
{
    LiveRig live;
    auto& desk = live.desk();
    ASSERT_TRUE (desk.canRecord());
    desk.startRecording();
    ASSERT_TRUE (desk.isRecording());

    // Live: what arrives while one block plays is heard from the next block on. The
    // messages come in on a thread of their own, as the MIDI input thread delivers them.
    const auto messages = playing();
    const int numBlocks = 70000 / LiveRig::blockSize;
    juce::AudioBuffer<float> heard (2, numBlocks * LiveRig::blockSize), block (2, LiveRig::blockSize);
    size_t next = 0;

    for (int b = 0; b < numBlocks; ++b)
    {
        const auto blockStart = atSample (b * LiveRig::blockSize);

        for (; next < messages.size() && messages[next].time < blockStart; ++next)
        {
            live.advanceTo (messages[next].time);
            std::thread midiInput ([&] { live.ports.deliver (messages[next].message); });
            midiInput.join();
        }

        live.advanceTo (blockStart);
        live.instrument.deliverControlEvents();
        live.instrument.getOutput().render (block.getArrayOfWritePointers(), 2, LiveRig::blockSize);

        for (int c = 0; c < 2; ++c)
            heard.copyFrom (c, b * LiveRig::blockSize, block, c, 0, LiveRig::blockSize);
    }

    desk.stopRecording();
    EXPECT_FALSE (desk.isRecording());

    const auto take = readTake (desk.getTakeFile());
    expectSameMessages (take, messages, messages.size());

    // Rendered, the take gives the same onsets, each within one block of where it was heard.
    juce::AudioBuffer<float> rendered (2, heard.getNumSamples());
    rendered.clear();
    OfflineRenderer renderer (live.samples.getFolder(), take);
    OfflineRenderer::Sinks sinks;
    juce::int64 written = 0;
    sinks.audio = [&] (const juce::AudioBuffer<float>& b, int start, int n)
    {
        for (int c = 0; c < 2; ++c)
            if (written + n <= rendered.getNumSamples())
                rendered.copyFrom (c, (int) written, b, c, start, n);

        written += n;
        return true;
    };
    ASSERT_TRUE (renderer.run ({}, sinks));

    const auto heardOnsets = onsets (heard, live.instrument.getOutput().getLatencySamples());
    const auto renderedOnsets = onsets (rendered, 0);
    ASSERT_GE (renderedOnsets.size(), 5u) << "the loop's start, three pads and the cheer";
    ASSERT_EQ (heardOnsets.size(), renderedOnsets.size());

    for (size_t i = 0; i < heardOnsets.size(); ++i)
    {
        EXPECT_GE (heardOnsets[i], renderedOnsets[i]) << "onset " << i;
        EXPECT_LE (heardOnsets[i] - renderedOnsets[i], LiveRig::blockSize) << "onset " << i;
    }
}

TEST (Recording, AFolderThatCannotBeMadeIsSaidAndNoTakeBegins)
{
    LiveRig live;
    auto& desk = live.desk();
    juce::String problem;
    desk.onProblem = [&] (const juce::String& sentence) { problem = sentence; };

    // A file stands in the folder's way, for root as for anyone.
    const auto blocking = live.folder.getChildFile ("blocking");
    blocking.create();
    desk.setTakesFolder (blocking.getChildFile ("takes"));
    desk.startRecording();
    EXPECT_FALSE (desk.isRecording());
    EXPECT_TRUE (problem.startsWith ("Recording could not start")) << problem;

    // The next take that can begin clears the sentence.
    desk.setTakesFolder (live.folder);
    desk.startRecording();
    EXPECT_TRUE (desk.isRecording());
    EXPECT_TRUE (problem.isEmpty()) << problem;
}

TEST (Recording, StopRecordingUnpluggingAndQuittingEachEndTheTakeWhole)
{
    enum class End { stopRecording, unplug, quit };
    const auto kept = makeTempFolder ("take-ends");

    for (const auto end : { End::stopRecording, End::unplug, End::quit })
    {
        SCOPED_TRACE ((int) end);
        auto live = std::make_unique<LiveRig>();
        auto& desk = live->desk();
        desk.setTakesFolder (kept.getChildFile (juce::String ((int) end)));

        // Through the Performance menu, as the player starts and stops it.
        auto& menu = live->instrument.getMenu();
        menu.desk = &desk;
        menu.menuItemSelected (MenuBarObject::recordItemId, 1);
        ASSERT_TRUE (desk.isRecording());
        const auto take = desk.getTakeFile();

        live->time.set (atSample (1000));
        live->ports.deliver (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100));
        live->time.set (atSample (2000));
        live->ports.deliver (juce::MidiMessage::noteOff (1, 36));

        if (end == End::stopRecording)
        {
            menu.menuItemSelected (MenuBarObject::stopRecordingItemId, 1);
        }
        else if (end == End::unplug)
        {
            live->ports.inputs = { "Midi Through" };
            live->ports.outputs = { "Midi Through" };
            live->advanceTo (live->time.now() + ClockTime::fromMilliseconds (100));
            EXPECT_FALSE (desk.canRecord());
        }
        else
        {
            live = nullptr;
        }

        if (live != nullptr)
        {
            EXPECT_FALSE (desk.isRecording());
        }

        const auto file = readTake (take);
        ASSERT_EQ (file.events.size(), 2u);
        EXPECT_EQ (file.events[1].time, atSample (2000));
    }

    kept.deleteRecursively();
}
