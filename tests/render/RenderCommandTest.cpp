// vorna-render as a user runs it: the demo performance, determinism across runs and under
// load, refused inputs that leave every output as it was, and bad command lines.

#include "render/RenderTestKit.h"

#include "helpers/SignalMeasure.h"
#include "sound/OutputLimiter.h"

#include "performance/PerformanceFile.h"
#include "tools/render/RenderCommand.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace
{
const juce::File demoPerformance { VORNA_DEMO_PERFORMANCE };

struct Run
{
    int exitCode = -1;
    juce::String output;
};

Run runProgram (const juce::String& program, const juce::StringArray& args)
{
    juce::ChildProcess process;
    juce::StringArray command { program };
    command.addArray (args);

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};

    Run run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

/** Processes that keep both cores busy for as long as they live. */
struct CpuBurners
{
    explicit CpuBurners (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            processes.push_back (std::make_unique<juce::ChildProcess>());
            processes.back()->start (juce::StringArray { "sh", "-c", "while :; do :; done" }, 0);
        }
    }

    ~CpuBurners()
    {
        for (auto& p : processes)
            p->kill();
    }

    std::vector<std::unique_ptr<juce::ChildProcess>> processes;
};

/** Every file under `folder`, by its path relative to it. */
std::set<juce::String> filesIn (const juce::File& folder)
{
    std::set<juce::String> names;

    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
        names.insert (f.getRelativePathFrom (folder));

    return names;
}

Run renderInProcess (const juce::StringArray& args)
{
    std::ostringstream messages;
    Run run;
    run.exitCode = RenderCommand::run (args, messages, messages);
    run.output = messages.str();
    return run;
}
} // namespace

//==============================================================================
TEST (RenderCommand, TheDemoGivesTheSameBytesOnEveryRunAndUnderLoad)
{
    RenderTestKit::ScratchFolder scratch;

    auto renderInto = [&] (const juce::String& name)
    {
        const auto folder = scratch.folder.getChildFile (name);
        folder.createDirectory();
        const auto run = runProgram (VORNA_RENDER_PROGRAM,
                                     { demoPerformance.getFullPathName(),
                                       "--wav", folder.getChildFile ("demo.wav").getFullPathName(),
                                       "--midi-out", folder.getChildFile ("sent.mid").getFullPathName(),
                                       "--png-dir", folder.getChildFile ("pictures").getFullPathName(),
                                       "--png-at", "5,20.5,35",
                                       "--mute-at", "12,12.5" });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return folder;
    };

    const auto first = renderInto ("first");
    const auto second = renderInto ("second");
    juce::File loaded;

    {
        const CpuBurners burners (2);
        loaded = renderInto ("loaded");
    }

    // The outputs and nothing else: no temporary file is left behind.
    const std::set<juce::String> expected { "demo.wav", "sent.mid", "pictures", "pictures/surface-0005000.png",
                                            "pictures/surface-0020500.png", "pictures/surface-0035000.png" };
    ASSERT_EQ (filesIn (first), expected);
    ASSERT_EQ (filesIn (second), expected);
    ASSERT_EQ (filesIn (loaded), expected);

    for (const auto& name : expected)
    {
        if (first.getChildFile (name).isDirectory())
            continue;

        juce::MemoryBlock a, b, c;
        first.getChildFile (name).loadFileAsData (a);
        second.getChildFile (name).loadFileAsData (b);
        loaded.getChildFile (name).loadFileAsData (c);
        EXPECT_GT (a.getSize(), 0u) << name;
        EXPECT_TRUE (a == b) << name << " differs between two runs";
        EXPECT_TRUE (a == c) << name << " differs under load";
    }

    // The sound: stereo 32-bit float at 44100 Hz, the length of the demo, not silent.
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (first.getChildFile ("demo.wav").createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->sampleRate, 44100.0);

    PerformanceFile demo;
    ASSERT_TRUE (PerformanceFile::read (demoPerformance, demo).wasOk());
    EXPECT_EQ (reader->lengthInSamples, RenderTime::sampleAt (demo.length + RenderTime::perSample / 2));

    juce::Range<float> levels[2];
    reader->readMaxLevels (0, reader->lengthInSamples, levels, 2);
    EXPECT_GT (levels[0].getLength(), 0.2f);

    // Never beyond the output limiter's ceiling, not even between the samples.
    juce::AudioBuffer<float> sound (2, (int) reader->lengthInSamples);
    ASSERT_TRUE (reader->read (&sound, 0, sound.getNumSamples(), 0, true, true));
    const auto truePeak = SignalMeasure::truePeak (sound);
    std::cout << "the demo's true peak: " << juce::Decibels::gainToDecibels (truePeak) << " dBTP ("
              << juce::Decibels::gainToDecibels (SignalMeasure::truePeak (sound, 0, -1, true)) << " dBTP by the standard's filter as published)"
              << std::endl;
    EXPECT_LE (truePeak, OutputLimiter::ceilingGain());

    // What was sent reads back as a good MIDI file.
    PerformanceFile sent;
    EXPECT_TRUE (PerformanceFile::read (first.getChildFile ("sent.mid"), sent).wasOk());
    EXPECT_GT (sent.events.size(), 8u * 400u) << "eight level controllers ten times a second";
}

TEST (RenderCommand, TheDemoPerformanceIsWhatItsGeneratorWritesAndPlaysEveryKindOfControl)
{
    RenderTestKit::ScratchFolder scratch;
    const auto written = scratch.folder.getChildFile ("demo.mid");
    const auto run = runProgram (VORNA_MAKE_DEMO_PERFORMANCE, { written.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::MemoryBlock committed, fresh;
    demoPerformance.loadFileAsData (committed);
    written.loadFileAsData (fresh);
    EXPECT_TRUE (committed == fresh) << "examples/demo-performance.mid is not what MakeDemoPerformance writes";

    PerformanceFile demo;
    ASSERT_TRUE (PerformanceFile::read (demoPerformance, demo).wasOk());
    EXPECT_GE (demo.length, 30 * RenderTime::perSecond);
    EXPECT_LE (demo.length, 60 * RenderTime::perSecond);

    // Notes 0-3 horizontal sliders, 4-5 rotaries, 6-9 vertical sliders, 10 the long slider,
    // 11-26 buttons, 36-51 pads.
    std::set<juce::String> kinds;

    for (const auto& e : demo.events)
    {
        if (! e.message.isNoteOn())
            continue;

        const auto n = e.message.getNoteNumber();
        kinds.insert (n <= 3 ? "horizontal slider" : n <= 5 ? "rotary" : n <= 9 ? "vertical slider"
                    : n == 10 ? "long slider" : n <= 26 ? "button" : n >= 36 && n <= 51 ? "pad" : "other");
    }

    EXPECT_EQ (kinds, (std::set<juce::String> { "horizontal slider", "rotary", "vertical slider", "long slider", "button", "pad" }));
}

TEST (RenderCommand, ARefusedInputLeavesEveryOutputAsItWas)
{
    RenderTestKit::ScratchFolder scratch;
    const auto& folder = scratch.folder;

    juce::MemoryBlock demo;
    ASSERT_TRUE (demoPerformance.loadFileAsData (demo));
    const auto damaged = folder.getChildFile ("damaged.mid");
    damaged.replaceWithData (demo.getData(), 200); // cut off inside a track

    folder.getChildFile ("out.wav").replaceWithText ("an earlier render");
    folder.getChildFile ("pictures").createDirectory();
    folder.getChildFile ("pictures/surface-0001000.png").replaceWithText ("an earlier picture");
    const auto before = filesIn (folder);

    const auto run = renderInProcess ({ damaged.getFullPathName(),
                                        "--wav", folder.getChildFile ("out.wav").getFullPathName(),
                                        "--midi-out", folder.getChildFile ("out.mid").getFullPathName(),
                                        "--png-dir", folder.getChildFile ("pictures").getFullPathName(),
                                        "--png-at", "1",
                                        "--samples", RenderTestKit::sampleSet().getFullPathName() });

    EXPECT_EQ (run.exitCode, RenderCommand::failed);
    EXPECT_TRUE (run.output.contains (damaged.getFullPathName() + ": ")) << run.output;
    EXPECT_TRUE (run.output.contains ("the file is cut short")) << run.output;
    EXPECT_EQ (filesIn (folder), before);
    EXPECT_EQ (folder.getChildFile ("out.wav").loadFileAsString(), "an earlier render");
    EXPECT_EQ (folder.getChildFile ("pictures/surface-0001000.png").loadFileAsString(), "an earlier picture");
}

TEST (RenderCommand, AnInterruptedRenderWritesNothing)
{
    RenderTestKit::ScratchFolder scratch;
    const auto& folder = scratch.folder;
    const std::atomic<bool> interrupted { true }; // as Ctrl-C during the render leaves it
    std::ostringstream messages;

    const auto status = RenderCommand::run ({ demoPerformance.getFullPathName(),
                                              "--wav", folder.getChildFile ("out.wav").getFullPathName(),
                                              "--png-dir", folder.getChildFile ("pictures").getFullPathName(),
                                              "--png-every", "1",
                                              "--samples", RenderTestKit::sampleSet().getFullPathName() },
                                            messages, messages, false, &interrupted);

    EXPECT_EQ (status, RenderCommand::failed);
    EXPECT_TRUE (juce::String (messages.str()).contains ("interrupted; nothing was written")) << messages.str();
    EXPECT_TRUE (filesIn (folder).empty());
}

TEST (RenderCommand, BadCommandLinesAreRefusedWithAReason)
{
    const auto demo = demoPerformance.getFullPathName();
    const auto samples = RenderTestKit::sampleSet().getFullPathName();

    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* message;
    };

    const Case cases[] = {
        { { "--help" },                                     RenderCommand::succeeded, "usage: vorna-render PERFORMANCE.mid" },
        { {},                                               RenderCommand::badUsage, "give a performance file to render" },
        { { demo, demo },                                   RenderCommand::badUsage, "is a second one" },
        { { demo, "--loud" },                               RenderCommand::badUsage, "unknown option --loud" },
        { { demo, "--wav" },                                RenderCommand::badUsage, "--wav needs a value" },
        { { demo, "--png-dir", "pictures" },                RenderCommand::badUsage, "--png-dir needs --png-every or --png-at" },
        { { demo, "--png-at", "1" },                        RenderCommand::badUsage, "need --png-dir" },
        { { demo, "--mute-at", "1,soon" },                  RenderCommand::badUsage, "--mute-at takes times in seconds" },
        { { demo, "--mute-at=-2" },                         RenderCommand::badUsage, "--mute-at takes times in seconds" },
        { { demo, "--png-every", "0", "--png-dir", "p" },   RenderCommand::badUsage, "--png-every takes an interval" },
        { { demo, "--wav", "x.wav", "--midi-out", "x.wav" }, RenderCommand::badUsage, "name the same file" },
        { { "/nowhere/performance.mid" },                   RenderCommand::failed, "/nowhere/performance.mid: there is no such file" },
        { { "/" },                                          RenderCommand::failed, "it is a folder, not a file" },
        { { demo, "--samples", samples, "--mute-at", "1,999" }, RenderCommand::failed, "--mute-at 999 lies past the end of the performance" },
        { { demo, "--samples", samples, "--png-dir", "p", "--png-at", "1e300" }, RenderCommand::failed, "--png-at 1e+300 lies past the end" },
        { { demo, "--samples", "/" },                       RenderCommand::failed, "no sample set in /" },
        { { demo, "--samples", samples, "--wav", "/nowhere/out.wav" }, RenderCommand::failed, "cannot write /nowhere/out.wav: its folder does not exist" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto run = renderInProcess (c.args);
        EXPECT_EQ (run.exitCode, c.exitCode);
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
    }
}
