#pragma once

#include "offline/RenderTime.h"
#include "performance/PerformanceFile.h"
#include "tools/demo/PerformanceScore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

//==============================================================================
/**
    Renders performances written with PerformanceScore through vorna-render's command
    line (in this process, on the built sample set) and reads its outputs back: the WAV
    as samples, the outgoing MIDI through the strict reader, the pictures as images.
*/
namespace RenderTestKit
{
    /** What to ask the renderer for besides the WAV. */
    struct Request
    {
        std::vector<double> muteAt;  // seconds
        std::vector<double> picturesAt;
        bool midiOut = false;
    };

    struct Outputs
    {
        int status = -1;
        juce::String messages;
        juce::AudioBuffer<float> audio;
        PerformanceFile sent;                         // what the program sent, times to the millisecond
        std::map<juce::int64, juce::Image> pictures;  // by millisecond
    };

    /** The built sample set, which the renders use unless told otherwise. */
    juce::File sampleSet();

    /** Renders `score`, which ends at `endBeat`, on the sample set in `samples`. */
    Outputs render (const PerformanceScore& score, double endBeat, const Request& request = {},
                    const juce::File& samples = sampleSet());

    /** Renders the performance in the MIDI file `performance`. */
    Outputs render (const juce::File& performance, const Request& request = {}, const juce::File& samples = sampleSet());

    /** A fresh empty folder under the system's temporary folder, deleted with the object. */
    struct ScratchFolder
    {
        ScratchFolder();
        ~ScratchFolder();
        juce::File folder;
    };

    /** A copy of the built sample set with every sample scaled by `gain`, as 32-bit float
        files: what the program plays on it is what it plays on the built set, scaled, up
        to the output limiter. Deleted with the object. */
    struct ScaledSampleSet
    {
        explicit ScaledSampleSet (float gain);
        ScratchFolder scratch;
        juce::File folder;
    };

    /** The sample at which the block holding `time` starts: where the renderer's clock
        lets anything due at `time` be heard. */
    juce::int64 blockStartAt (RenderTime::Time time);

    /** The sample at `beats` from the start, as the score writes it (before block quantising). */
    RenderTime::Time timeAtBeat (double beats);

    /** Samples of `a` minus `b` (same size): what a performance added to a render without it. */
    juce::AudioBuffer<float> difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
}
