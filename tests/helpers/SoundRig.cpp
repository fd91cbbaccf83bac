/*
 * Sets up the two sound sources around one mute flag, puts finger values on the pads, and renders
 * both sources a block at a time. The constructor hands the engine a pointer to each pad's values,
 * and place and repeat later write to those same objects, so tests set the pads first and then
 * call renderBlock.
 */
#include "helpers/SoundRig.h"

namespace
{
// Allocated on the heap because samplerFilter, built with true as its second argument, deletes it;
// the rig's `sampler` reference does not own it.
Sampler& newSampler (const juce::File& folder) { return *new Sampler (folder); }
} // namespace

// samplerFilter takes the address of `sampler`, so the header has to keep declaring `sampler`
// before it.
SoundRig::SoundRig (const juce::File& folder)
    : engine (folder), sampler (newSampler (folder)), samplerFilter (&sampler, true)
{
    engine.setMuteFlag (&muted);
    sampler.setMuteFlag (&muted);
    engine.setSamplerFilter (&samplerFilter);

    // Device rates vary; the sources assume 44100 whatever they are told.
    engine.prepareToPlay (512, 48000.0);
    samplerFilter.prepareToPlay (512, 48000.0);

    for (size_t i = 0; i < pads.size(); ++i)
        engine.setPadValues ((int) i, &pads[i]);
}

SoundRig::~SoundRig() = default;

void SoundRig::place (int padIndex, float x, float y, float pressure)
{
    auto& pad = pads[(size_t) padIndex];
    pad.setX (x);
    pad.setY (y);
    pad.setPressure (pressure);
}

void SoundRig::repeat (int padIndex, float x, float y, float pressure)
{
    place (padIndex, x, y, pressure);
    pads[(size_t) padIndex].setRepeat (true);
}

void SoundRig::renderBlock (juce::AudioBuffer<float>& engineOut, juce::AudioBuffer<float>& loopOut, int numSamples)
{
    engine.getNextAudioBlock (juce::AudioSourceChannelInfo (&engineOut, 0, numSamples));
    samplerFilter.getNextAudioBlock (juce::AudioSourceChannelInfo (&loopOut, 0, numSamples));
}
