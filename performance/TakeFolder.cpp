/*
 * Works out where a take goes by trying sources in turn and taking the first that yields an
 * absolute path. An empty juce::File means "no answer" between the steps. Nothing here creates a
 * folder or a file; the functions only look and return paths.
 */
#include "performance/TakeFolder.h"

#include <cstdlib>

namespace
{
/** A path as user-dirs.dirs writes it: quoted, "$HOME" standing for the home folder. */
juce::File expandUserDir (juce::String value, const juce::String& home)
{
    // With home "/home/u", the value "$HOME/Music" in quotes becomes "/home/u/Music". A relative
    // or empty value gives an empty File, which sends the caller on to its next source.
    value = value.trim().unquoted();

    if (value.startsWith ("$HOME"))
        value = home + value.substring (5);

    return juce::File::isAbsolutePath (value) ? juce::File (value) : juce::File();
}
} // namespace

juce::String TakeFolder::processEnvironment (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
}

juce::File TakeFolder::musicFolder (const Environment& environment)
{
    auto home = environment ("HOME");

    if (! juce::File::isAbsolutePath (home))
        home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();

    if (const auto fromEnvironment = expandUserDir (environment ("XDG_MUSIC_DIR"), home); fromEnvironment != juce::File())
        return fromEnvironment;

    auto config = environment ("XDG_CONFIG_HOME");
    const auto configFolder = juce::File::isAbsolutePath (config) ? juce::File (config) : juce::File (home).getChildFile (".config");

    juce::StringArray lines;
    lines.addLines (configFolder.getChildFile ("user-dirs.dirs").loadFileAsString());

    // A missing file reads as no lines, and a line whose path is unusable does not end the search.
    for (const auto& line : lines)
    {
        const auto trimmed = line.trim();

        if (trimmed.startsWith ("XDG_MUSIC_DIR="))
            if (const auto folder = expandUserDir (trimmed.fromFirstOccurrenceOf ("=", false, false), home); folder != juce::File())
                return folder;
    }

    return juce::File (home).getChildFile ("Music");
}

juce::File TakeFolder::takesIn (const juce::File& music)
{
    return music.getChildFile ("Vorna Demo Lab");
}

juce::File TakeFolder::newTake (const juce::File& folder, juce::Time when)
{
    const auto base = "Vorna " + when.formatted ("%Y-%m-%d %H-%M-%S");
    auto file = folder.getChildFile (base + ".mid");

    // A second take begun within the same second gets " (2)" after its time, the next " (3)".
    for (int n = 2; file.exists(); ++n)
        file = folder.getChildFile (base + " (" + juce::String (n) + ").mid");

    return file;
}
