#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <ostream>

//==============================================================================
/**
    The command of vorna-render: reads the command line (RenderOptions) and a recorded
    performance, plays it through an OfflineRenderer and writes the outputs asked for,
    each a StagedOutput.

    It never harms a file: outputs that would replace the input or one another, or that
    are not files, are refused before anything is read (RenderTargets); every output is
    written into a staging folder of its own beside its target, checked to the last byte
    and moved into place only once the whole render has succeeded, all of them or none
    (OutputCommit): a refused input, a bad option, a full disk, an interruption or a
    failure half-way leaves the targets as they were.
*/
class RenderCommand
{
public:
    /** Exit statuses. */
    enum Status
    {
        succeeded = 0,
        failed = 1,   // the input, the sample set or an output failed
        badUsage = 2  // the command line is wrong
    };

    /** Runs the command line `args` (without the program's name), writing what was asked
        for (the help, the version) to `out` and messages and progress to `messages`; updates
        progress in place when `messagesAreTerminal`. A render stops, writing nothing, once
        `interrupted` (if given) becomes true. */
    static int run (const juce::StringArray& args, std::ostream& out, std::ostream& messages,
                    bool messagesAreTerminal = false, const std::atomic<bool>* interrupted = nullptr);

    /** The name its messages begin with. */
    static constexpr const char* programName = "vorna-render";
};
