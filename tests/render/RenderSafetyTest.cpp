// vorna-render given careless or hostile command lines: whatever it is asked, it harms no
// file. Each case that once replaced, cut or left behind a file is a row of the table of
// refused command lines, checked against the whole state of a folder before and after.

#include "render/RenderTestKit.h"

#include "performance/FileKind.h"
#include "tools/render/OutputCommit.h"
#include "tools/render/RenderCommand.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <spawn.h>
#include <sstream>
#include <string_view>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
const juce::File demoPerformance { VORNA_DEMO_PERFORMANCE };

/** Every entry under `folder`, hidden ones included, with its kind and, for a file, its
    size and a hash of its bytes. */
std::map<juce::String, juce::String> stateOf (const juce::File& folder)
{
    std::map<juce::String, juce::String> state;

    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
    {
        const auto kind = FileKind::of (f);
        auto& entry = state[f.getRelativePathFrom (folder)];
        entry = kind.description;

        if (kind.type == FileKind::Type::regular)
        {
            juce::MemoryBlock bytes;
            f.loadFileAsData (bytes);
            const std::string_view view (static_cast<const char*> (bytes.getData()), bytes.getSize());
            entry << ", " << (juce::int64) bytes.getSize() << " bytes, hash "
                  << juce::String::toHexString ((juce::int64) std::hash<std::string_view>() (view));
        }
    }

    return state;
}

/** A tmpfs of 256 KiB mounted on `folder` while this lives, where the machine lets a test
    mount one (as root, outside a restricted container). */
struct SmallFileSystem
{
    explicit SmallFileSystem (const juce::File& where) : folder (where)
    {
        folder.createDirectory();
        mounted = ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=256k") == 0;
    }

    ~SmallFileSystem()
    {
        if (mounted)
            ::umount (folder.getFullPathName().toRawUTF8());
    }

    juce::File folder;
    bool mounted = false;
};

/** Opens `fifo` for writing after `seconds` unless destroyed first: a reader waiting on it
    for a writer goes on (and reads nothing), and the test knows it waited. */
struct FifoWatchdog
{
    FifoWatchdog (const juce::File& fifo, int seconds)
        : thread ([this, fifo, seconds]
          {
              std::unique_lock<std::mutex> lock (mutex);

              if (done.wait_for (lock, std::chrono::seconds (seconds), [this] { return finished; }))
                  return;

              fired = true;
              const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

              if (fd >= 0)
                  ::close (fd);
          })
    {
    }

    ~FifoWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }

        done.notify_one();
        thread.join();
    }

    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::atomic<bool> fired { false };
    std::thread thread;
};

/** A performance of another instrument: a piano melody, no message the controller sends. */
juce::File writePianoMelody (const juce::File& file)
{
    juce::MidiMessageSequence track;

    for (int i = 0; i < 6; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 60 + 2 * i, (juce::uint8) 90), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60 + 2 * i), i * 480.0 + 400.0);
    }

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    juce::FileOutputStream out (file);
    midi.writeTo (out);
    return file;
}

pid_t startRender (const juce::StringArray& args)
{
    std::vector<std::string> strings { VORNA_RENDER_PROGRAM };

    for (const auto& a : args)
        strings.push_back (a.toStdString());

    std::vector<char*> argv;

    for (auto& s : strings)
        argv.push_back (s.data());

    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t pid = -1;
    const auto spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    return spawned == 0 ? pid : -1;
}

int exitStatusOf (pid_t pid)
{
    int status = 0;
    ::waitpid (pid, &status, 0);
    return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
}
} // namespace

//==============================================================================
TEST (RenderSafety, EveryCommandLineThatCouldHarmAFileIsRefusedAndHarmsNone)
{
    RenderTestKit::ScratchFolder scratch;
    const auto dir = scratch.folder.getFullPathName();
    const auto take = scratch.folder.getChildFile ("take1.mid");
    ASSERT_TRUE (demoPerformance.copyFileTo (take));
    ASSERT_EQ (::link (take.getFullPathName().toRawUTF8(), (dir + "/take1-hard.mid").toRawUTF8()), 0);
    ASSERT_TRUE (take.createSymbolicLink (scratch.folder.getChildFile ("take1-soft.mid"), false));
    scratch.folder.getChildFile ("sub").createDirectory();
    scratch.folder.getChildFile ("earlier.wav").replaceWithText ("an earlier render");
    ASSERT_EQ (::mkfifo ((dir + "/fifo").toRawUTF8(), 0600), 0);
    const bool haveNode = ::mknod ((dir + "/null-node").toRawUTF8(), S_IFCHR | 0666, makedev (1, 3)) == 0;
    const SmallFileSystem small (scratch.folder.getChildFile ("small"));
    const auto full = small.folder.getFullPathName();

    juce::StringArray manyTimes;

    for (int i = 0; i < 110000; ++i)
        manyTimes.add (juce::String (i % 40) + "." + juce::String (i % 1000).paddedLeft ('0', 3));

    enum Needs { nothing, deviceNode, smallFileSystem };

    struct Case
    {
        const char* what;
        juce::StringArray args;
        int exitCode;
        juce::String message;
        Needs needs = nothing;
    };

    const auto samples = RenderTestKit::sampleSet().getFullPathName();
    const auto t = take.getFullPathName();

    const Case cases[] = {
        { "the MIDI output names the input",      { t, "--midi-out", t },                       RenderCommand::badUsage, "--midi-out names the input, " + t },
        { "the WAV names the input",              { t, "--wav", t },                            RenderCommand::badUsage, "--wav names the input" },
        { "... by a path through a folder",       { t, "--wav", dir + "/sub/../take1.mid" },    RenderCommand::badUsage, "--wav names the input" },
        { "... by a symbolic link",               { t, "--wav", dir + "/take1-soft.mid" },      RenderCommand::badUsage, "--wav names the input" },
        { "... by a hard link (one inode)",       { t, "--midi-out", dir + "/take1-hard.mid" }, RenderCommand::badUsage, "--midi-out names the input" },
        { "the WAV and the pictures in one place", { t, "--wav", dir + "/same", "--png-dir", dir + "/same", "--png-at", "1" },
                                                  RenderCommand::badUsage, "--wav and --png-dir name the same file" },
        { "the WAV and the MIDI output by links", { t, "--wav", dir + "/earlier.wav", "--midi-out", dir + "/sub/../earlier.wav" },
                                                  RenderCommand::badUsage, "--wav and --midi-out name the same file" },
        { "pictures into a full file system",     { t, "--samples", samples, "--png-dir", full + "/pictures", "--png-every", "0.25" },
                                                  RenderCommand::failed, "cannot write " + full + "/pictures: No space left on device", smallFileSystem },
        { "the WAV onto a full file system",      { t, "--samples", samples, "--wav", full + "/out.wav", "--midi-out", dir + "/sub/out.mid" },
                                                  RenderCommand::failed, "cannot write " + full + "/out.wav: No space left on device", smallFileSystem },
        { "the input is /dev/zero",               { "/dev/zero", "--wav", dir + "/out.wav" },   RenderCommand::failed, "/dev/zero: it is a character device, not a file" },
        { "the input is a FIFO with no writer",   { dir + "/fifo", "--wav", dir + "/out.wav" }, RenderCommand::failed, "it is a FIFO, not a file" },
        { "the WAV names a device node",          { t, "--samples", samples, "--wav", dir + "/null-node" },
                                                  RenderCommand::failed, "cannot write " + dir + "/null-node: it is a character device, not a file", deviceNode },
        { "the MIDI output names a FIFO",         { t, "--samples", samples, "--midi-out", dir + "/fifo" },
                                                  RenderCommand::failed, "it is a FIFO, not a file" },
        { "the pictures' folder is a file",       { t, "--samples", samples, "--png-dir", dir + "/earlier.wav", "--png-at", "1" },
                                                  RenderCommand::failed, "it is a file, not a folder" },
        { "--png-every in hexadecimal",           { t, "--png-dir", dir + "/p", "--png-every", "0x10" }, RenderCommand::badUsage, "--png-every takes an interval" },
        { "--png-every infinite",                 { t, "--png-dir", dir + "/p", "--png-every", "inf" },  RenderCommand::badUsage, "--png-every takes an interval" },
        { "--png-at in hexadecimal",              { t, "--png-dir", dir + "/p", "--png-at", "1,0x10" },  RenderCommand::badUsage, "--png-at takes times" },
        { "--png-at not a number",                { t, "--png-dir", dir + "/p", "--png-at", "nan" },     RenderCommand::badUsage, "--png-at takes times" },
        { "--png-at with 110,000 times",          { t, "--samples", samples, "--png-dir", dir + "/p", "--png-at", manyTimes.joinIntoString (",") },
                                                  RenderCommand::failed, "ask for more than 100000 pictures" },
        { "--png-every and --png-at, too many",   { t, "--samples", samples, "--png-dir", dir + "/p", "--png-every", "0.001",
                                                    "--png-at", manyTimes.joinIntoString (",", 0, 60000) },
                                                  RenderCommand::failed, "ask for more than 100000 pictures" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.needs == deviceNode && ! haveNode)
        {
            std::cout << "skipped \"" << c.what << "\": mknod is not permitted here" << std::endl;
            continue;
        }

        if (c.needs == smallFileSystem && ! small.mounted)
        {
            std::cout << "skipped \"" << c.what << "\": mounting a small file system is not permitted here" << std::endl;
            continue;
        }

        const auto before = stateOf (scratch.folder);
        std::ostringstream out, messages;
        int status = -1;

        {
            const FifoWatchdog watchdog (scratch.folder.getChildFile ("fifo"), 20);
            status = RenderCommand::run (c.args, out, messages);
            EXPECT_FALSE (watchdog.fired) << "the render waited for a writer on the FIFO";
        }

        EXPECT_EQ (status, c.exitCode);
        const juce::String said (messages.str());
        EXPECT_TRUE (said.contains (c.message)) << said;
        EXPECT_TRUE (out.str().empty()) << out.str();

        if (c.exitCode == RenderCommand::badUsage)
        {
            EXPECT_EQ (said.fromFirstOccurrenceOf ("\n", false, false), "try 'vorna-render --help'\n") << said;
        }

        EXPECT_EQ (stateOf (scratch.folder), before) << "a file was changed, made or left behind";
    }
}

TEST (RenderSafety, EveryStopSignalEndsTheRenderAndLeavesNothing)
{
    for (auto signalNumber : { SIGINT, SIGTERM, SIGHUP, SIGQUIT })
    {
        SCOPED_TRACE (strsignal (signalNumber));
        RenderTestKit::ScratchFolder scratch;
        const auto pid = startRender ({ demoPerformance.getFullPathName(),
                                        "--samples", RenderTestKit::sampleSet().getFullPathName(),
                                        "--wav", scratch.folder.getChildFile ("out.wav").getFullPathName(),
                                        "--png-dir", scratch.folder.getChildFile ("pictures").getFullPathName(),
                                        "--png-every", "0.05" });
        ASSERT_GT (pid, 0);

        // Stopped while it writes: once its staging folders are there.
        for (int i = 0; i < 2000 && scratch.folder.getNumberOfChildFiles (juce::File::findDirectories) < 2; ++i)
            juce::Thread::sleep (5);

        ::kill (pid, signalNumber);
        EXPECT_EQ (exitStatusOf (pid), RenderCommand::failed);
        EXPECT_TRUE (stateOf (scratch.folder).empty()) << "left behind: " << stateOf (scratch.folder).begin()->first;
    }
}

TEST (RenderSafety, TwoRendersIntoOnePictureFolderAtOnceBothSucceed)
{
    RenderTestKit::ScratchFolder scratch;
    const auto pictures = scratch.folder.getChildFile ("pictures").getFullPathName();
    const juce::StringArray args { demoPerformance.getFullPathName(), "--samples", RenderTestKit::sampleSet().getFullPathName(),
                                   "--png-dir", pictures, "--png-at", "1,2,3" };

    const auto first = startRender (args);
    const auto second = startRender (args);
    EXPECT_EQ (exitStatusOf (first), RenderCommand::succeeded);
    EXPECT_EQ (exitStatusOf (second), RenderCommand::succeeded);

    std::vector<juce::String> names;

    for (const auto& [name, what] : stateOf (scratch.folder))
        names.push_back (name);

    EXPECT_EQ (names, (std::vector<juce::String> { "pictures", "pictures/surface-0001000.png",
                                                   "pictures/surface-0002000.png", "pictures/surface-0003000.png" }));
}

TEST (RenderSafety, APerformanceOfAnotherInstrumentRendersWithOneWarning)
{
    RenderTestKit::ScratchFolder scratch;
    const auto piano = writePianoMelody (scratch.folder.getChildFile ("piano.mid"));
    std::ostringstream out, messages;

    const auto status = RenderCommand::run ({ piano.getFullPathName(), "--samples", RenderTestKit::sampleSet().getFullPathName(),
                                              "--wav", scratch.folder.getChildFile ("out.wav").getFullPathName() },
                                            out, messages);

    EXPECT_EQ (status, RenderCommand::succeeded) << messages.str();
    const auto lines = juce::StringArray::fromLines (juce::String (messages.str()).trim());
    ASSERT_EQ (lines.size(), 2) << messages.str();
    EXPECT_EQ (lines[0], "vorna-render: warning: no message in " + piano.getFullPathName()
                             + " is one the controller sends; 12 messages ignored, so only the drum loop plays");
    EXPECT_TRUE (scratch.folder.getChildFile ("out.wav").existsAsFile());
}

TEST (RenderSafety, ACommitThatFailsHalfWayTakesBackWhatItMoved)
{
    RenderTestKit::ScratchFolder scratch, stagingScratch; // on one file system
    const auto& dir = scratch.folder;
    const auto& staging = stagingScratch.folder;
    staging.getChildFile ("pictures").createDirectory();

    dir.getChildFile ("a.wav").replaceWithText ("the earlier a");
    staging.getChildFile ("a.wav").replaceWithText ("the new a");
    staging.getChildFile ("new.mid").replaceWithText ("a new file");
    staging.getChildFile ("pictures/surface-0001000.png").replaceWithText ("a new picture");
    staging.getChildFile ("b.wav").replaceWithText ("the new b");
    dir.getChildFile ("b.wav").createDirectory();
    dir.getChildFile ("b.wav/in-the-way").replaceWithText ("a folder where b goes"); // no file replaces it
    const auto before = stateOf (dir);

    OutputCommit commit;
    commit.addFile (staging.getChildFile ("a.wav"), dir.getChildFile ("a.wav"));
    commit.addFile (staging.getChildFile ("new.mid"), dir.getChildFile ("new.mid"));
    commit.addFolder (staging.getChildFile ("pictures"), dir.getChildFile ("pictures"));
    commit.addFile (staging.getChildFile ("b.wav"), dir.getChildFile ("b.wav"));

    const auto result = commit.run();
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().startsWith ("cannot put " + dir.getChildFile ("b.wav").getFullPathName() + " in place: "))
        << result.getErrorMessage();
    EXPECT_EQ (stateOf (dir), before);
}
