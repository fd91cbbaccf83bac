#pragma once

#include "sound/AudioEngine.h"
#include "sound/MuteFlag.h"
#include "sound/PadValues.h"
#include "sound/Sampler.h"

#include <array>
#include <memory>

//==============================================================================
/**
    The program's two sound sources on a sample set, wired as the Instrument wires
    them: the engine reading sixteen pads' values, and the loop sampler behind its filter source,
    both reading one mute flag and prepared for 512-sample blocks.
*/
struct SoundRig
{
    explicit SoundRig (const juce::File& sampleSetFolder);
    ~SoundRig();

    /** Gives a pad its finger's X and Y and its pressure, raw, 0 to 127. */
    void place (int padIndex, float x, float y, float pressure);

    /** Places a pad and puts it in repeat mode. */
    void repeat (int padIndex, float x, float y, float pressure);

    /** Renders one block of `numSamples` from each source, from sample 0 of each buffer. */
    void renderBlock (juce::AudioBuffer<float>& engineOut, juce::AudioBuffer<float>& loopOut, int numSamples);

    MuteFlag muted { false };
    AudioEngine engine;
    Sampler& sampler;
    juce::IIRFilterAudioSource samplerFilter;  // owns the sampler
    std::array<PadValues, AudioEngine::numPads> pads;
};
