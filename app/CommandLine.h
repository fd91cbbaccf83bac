#pragma once

#include <optional>
#include <ostream>

//==============================================================================
/**
    The program's command line, read before anything else starts (before the display
    check and before JUCE's application), so that `VornaDemo --help` and `--version`
    answer on standard output with or without a display. The program takes no other
    argument: anything else is a usage error, reported in one line.
*/
class CommandLine
{
public:
    /** Exit statuses of the program. */
    enum Status
    {
        succeeded = 0,
        failed = 1,   // no display, or the program could not start
        badUsage = 2
    };

    /** Reads `argv`: the exit status where the program should stop here (after writing the
        help or the version to `out`, or a usage error to `errors`), nothing where it should
        start. */
    static std::optional<int> handle (int argc, const char* const* argv, std::ostream& out, std::ostream& errors);

    /** The name its messages begin with. */
    static constexpr const char* programName = "VornaDemo";
};
