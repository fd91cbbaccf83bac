#pragma once

#include "sound/AudioEngine.h"
#include "sound/BandFilterSource.h"
#include "sound/MuteFlag.h"
#include "sound/Sampler.h"
#include "surface/Pad.h"

#include <array>
#include <memory>

//==============================================================================
/**
    The program's two sound sources on a sample set, wired as the main window wires
    them: the engine with sixteen pads, and the loop sampler behind its filter source,
    both reading one mute flag and prepared for 512-sample blocks.
*/
struct SoundRig
{
    explicit SoundRig (const juce::File& sampleSetFolder);
    ~SoundRig();

    /** Gives a pad exact values (a pad ignores a value equal to the last one it took). */
    void place (int padIndex, float x, float y, float pressure);

    /** Places a pad and puts it in repeat mode. */
    void repeat (int padIndex, float x, float y, float pressure);

    /** Renders one block of `numSamples` from each source, from sample 0 of each buffer. */
    void renderBlock (juce::AudioBuffer<float>& engineOut, juce::AudioBuffer<float>& loopOut, int numSamples);

    MuteFlag muted { false };
    AudioEngine engine;
    BandFilterSource samplerFilter;  // owns the sampler
    Sampler& sampler;
    std::array<std::unique_ptr<Pad>, 16> pads;
};
