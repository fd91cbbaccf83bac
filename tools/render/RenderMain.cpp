// vorna-render: plays a recorded controller performance through the program offline.

#include "tools/render/RenderCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace
{
// Ctrl-C, a termination request, a closed terminal (SIGHUP) or Ctrl-\ (SIGQUIT) stops the
// render, which then removes what it staged.
std::atomic<bool> interrupted { false };

extern "C" void stop (int)
{
    interrupted = true;
}
} // namespace

int main (int argc, char** argv)
{
    // Everything is drawn into images: the renderer never talks to an X server, so that
    // what it draws cannot depend on a display's settings.
    unsetenv ("DISPLAY");

    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    for (auto signalNumber : { SIGINT, SIGTERM, SIGHUP, SIGQUIT })
    {
        struct sigaction action {};
        action.sa_handler = stop;
        sigemptyset (&action.sa_mask);
        sigaction (signalNumber, &action, nullptr);
    }

    return RenderCommand::run (args, std::cout, std::cerr, isatty (STDERR_FILENO) != 0, &interrupted);
}
