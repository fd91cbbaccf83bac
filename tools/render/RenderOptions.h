#pragma once

#include <juce_core/juce_core.h>

#include <vector>

//==============================================================================
/** The command line of vorna-render, read: the performance file, the outputs asked for
    and when to take pictures and toggle the mute. */
struct RenderOptions
{
    juce::File input, wav, pngDir, midiOut, samples;
    bool help = false, version = false;
    double pngEvery = 0.0; // seconds; 0 for none
    std::vector<double> pngAt, muteAt;

    /** Reads `args` (without the program's name) into `options`; a failure says what is
        wrong with them. */
    static juce::Result parse (const juce::StringArray& args, RenderOptions& options);

    /** The help text. */
    static juce::String usage();
};
