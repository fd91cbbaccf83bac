/*
 * Matches the arguments exactly and answers with an exit status to stop on, or with no value to
 * let the program start.
 */
#include "app/CommandLine.h"

#include <string>

namespace
{
const char* const help =
    "usage: VornaDemo [--help | --version]\n"
    "\n"
    "Vorna Demo Lab, the demo program for the Vorna, a pressure- and position-sensitive USB MIDI\n"
    "control surface. Its window shows the whole controller and lights up where and how hard\n"
    "it is touched; it plays what is touched: pads play samples and repeat on a beat grid, a\n"
    "drum loop runs, rotaries sing sine tones, sliders sweep a band filter, buttons cheer. It\n"
    "finds the controller by itself and asks for it to be plugged in while it is missing.\n"
    "\n"
    "  --help      this text\n"
    "  --version   the program's version\n"
    "\n"
    "It needs an X display. It reads its sample set from audio/ beside the program, or from\n"
    "../share/vornademo/audio relative to it. To hear and see a recorded performance without\n"
    "the controller, use vorna-render(1).\n"
    "\n"
    "Exit status: 0 closed, 1 no display or a failure to start, 2 bad usage.\n";
} // namespace

std::optional<int> CommandLine::handle (int argc, const char* const* argv, std::ostream& out, std::ostream& errors)
{
    // Also covers an argc of 0, so argv[1] below is read only when it exists.
    if (argc <= 1)
        return std::nullopt;

    const std::string argument = argv[1];

    if (argc == 2 && (argument == "--help" || argument == "-h"))
    {
        // Flushed so that the text does not wait in the stream's buffer.
        out << help << std::flush;
        return succeeded;
    }

    if (argc == 2 && argument == "--version")
    {
        out << programName << " " << JUCE_APPLICATION_VERSION_STRING << std::endl;
        return succeeded;
    }

    // A known option gets here only with something after it, so argc is at least 3 and argv[2]
    // exists: "--help foo" reports foo. Any other first argument is itself the one reported: "foo
    // --help" also reports foo.
    const std::string unexpected = (argument == "--help" || argument == "-h" || argument == "--version") ? argv[2] : argument;
    errors << programName << ": unknown argument " << unexpected << "; try '" << programName << " --help'" << std::endl;
    return badUsage;
}
