// The program's entry point. It answers --help and --version, refuses to start without an
// X display instead of letting the windowing code fail later, then hands over to the JUCE
// application loop.

#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/NewProjectApplication.h"

#include <iostream>

JUCE_CREATE_APPLICATION_DEFINE (NewProjectApplication)

int main (int argc, char* argv[])
{
    if (const auto status = CommandLine::handle (argc, argv, std::cout, std::cerr))
        return *status;

    std::string reason;

    if (! DisplayCheck::canOpenDisplay (reason))
    {
        std::cerr << "VornaDemo: " << reason << "; start it from a desktop session." << std::endl;
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
