#include "sound/Sampler.h"

#include "app/MenuBarObject.h"

// Placeholder until the loop sampler is built: renders silence.

Sampler::Sampler() : Sampler (juce::File()) {}
Sampler::Sampler (const juce::File&) {}
Sampler::~Sampler() = default;

void Sampler::setMenuBarObject (MenuBarObject* m) { menuBarObject = m; }
void Sampler::setPlayer (juce::AudioSourcePlayer* p) { player = p; }

void Sampler::setPlayerGain (float gain)
{
    if (player != nullptr)
        player->setGain (gain);

    playerGain = gain;
}

void Sampler::prepareToPlay (int, double) {}
void Sampler::releaseResources() {}

void Sampler::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    info.clearActiveBufferRegion();
}
