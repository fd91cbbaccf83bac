#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>

/** Creates and returns a new folder in the temporary directory, named from `prefix` and this
    process's id: tests that run side by side in separate processes never pick the same name
    (a name that is merely unused when looked at can be taken by the other process before
    this one creates it). */
inline juce::File makeTempFolder (const juce::String& prefix)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile (prefix + "-" + juce::String ((int) ::getpid()), {}, false);
    folder.createDirectory();
    return folder;
}
