#pragma once

#include <juce_core/juce_core.h>

#include <functional>

//==============================================================================
/**
    Where takes are recorded: the user's music folder as the desktop names it
    ($XDG_MUSIC_DIR, else the XDG_MUSIC_DIR line of the user's user-dirs.dirs, else
    ~/Music), and in it a folder named for the program, "Vorna Demo Lab". Each take is
    named by the date and time it began, "Vorna 2026-12-16 18-30-05.mid", never replacing
    a file that is there.
*/
class TakeFolder
{
public:
    /** Reads one environment variable; empty when it is not set. */
    using Environment = std::function<juce::String (const char* name)>;

    /** The process's own environment. */
    static juce::String processEnvironment (const char* name);

    /** The user's music folder, as `environment` and the files it names tell it. */
    static juce::File musicFolder (const Environment& environment = processEnvironment);

    /** The folder of the program's takes in `music`. */
    static juce::File takesIn (const juce::File& music);

    /** A name in `folder` for a take begun at `when` that no file has yet. */
    static juce::File newTake (const juce::File& folder, juce::Time when);
};
