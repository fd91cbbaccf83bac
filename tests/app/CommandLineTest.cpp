// The two programs' command lines as a shell sees them: --help and --version on standard
// output with exit 0, whether or not there is a display; a usage error in one line (and,
// for vorna-render, where to find help) on standard error with exit 2.

#include "helpers/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace
{
struct Answer
{
    int exitCode = -1;
    juce::String out, errors;
};

/** Runs `command` through the shell with `environment` set before it. */
Answer runCommand (const juce::String& environment, const juce::String& command)
{
    const auto folder = makeTempFolder ("vorna-command-line");
    const auto out = folder.getChildFile ("out"), errors = folder.getChildFile ("errors");
    const auto line = environment + " " + command + " >" + out.getFullPathName().quoted ('\'') + " 2>"
                    + errors.getFullPathName().quoted ('\'') + " </dev/null";
    const auto status = std::system (line.toRawUTF8());

    Answer answer;
    answer.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    answer.out = out.loadFileAsString();
    answer.errors = errors.loadFileAsString();
    folder.deleteRecursively();
    return answer;
}
} // namespace

TEST (CommandLine, BothProgramsAnswerHelpAndVersionOnStandardOutputAndRefuseUnknownArguments)
{
    const juce::String demo = juce::String (VORNA_PROGRAM).quoted ('\'');
    const juce::String render = juce::String (VORNA_RENDER_PROGRAM).quoted ('\'');
    const juce::String noDisplay = "env -u DISPLAY";
    const juce::String deadDisplay = "env DISPLAY=:9999"; // names a display no server answers

    struct Case
    {
        juce::String environment, command;
        int exitCode;
        juce::String out, errors; // out: how it begins; errors: all of it
    };

    const Case cases[] = {
        { noDisplay,   demo + " --help",            0, "usage: VornaDemo [--help | --version]\n", "" },
        { deadDisplay, demo + " --help",            0, "usage: VornaDemo [--help | --version]\n", "" },
        { noDisplay,   demo + " -h",                0, "usage: VornaDemo", "" },
        { deadDisplay, demo + " --version",         0, "VornaDemo " JUCE_APPLICATION_VERSION_STRING "\n", "" },
        { noDisplay,   demo + " --loud",            2, "", "VornaDemo: unknown argument --loud; try 'VornaDemo --help'\n" },
        { noDisplay,   demo + " --help extra",      2, "", "VornaDemo: unknown argument extra; try 'VornaDemo --help'\n" },
        { noDisplay,   demo,                        1, "", "VornaDemo: no X display: DISPLAY is not set; start it from a desktop session.\n" },
        { noDisplay,   render + " --help",          0, "usage: vorna-render PERFORMANCE.mid [options]\n", "" },
        { noDisplay,   render + " --version",       0, "vorna-render " JUCE_APPLICATION_VERSION_STRING "\n", "" },
        { noDisplay,   render + " --loud",          2, "", "vorna-render: unknown option --loud\ntry 'vorna-render --help'\n" },
        { noDisplay,   render + " --png-every 0x10 x.mid --png-dir p", 2, "",
          "vorna-render: --png-every takes an interval in seconds of at least 0.001; \"0x10\" is not\ntry 'vorna-render --help'\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.environment + " " + c.command);
        const auto answer = runCommand (c.environment, c.command);
        EXPECT_EQ (answer.exitCode, c.exitCode);
        EXPECT_TRUE (c.out.isEmpty() ? answer.out.isEmpty() : answer.out.startsWith (c.out)) << answer.out;
        EXPECT_EQ (answer.errors, c.errors);
    }
}
