#include "sound/AudioEngine.h"

#include "app/MenuBarObject.h"

// Placeholder until the engine is built: renders silence.

AudioEngine::AudioEngine() : AudioEngine (juce::File()) {}

AudioEngine::AudioEngine (const juce::File&)
{
    filters[0] = std::make_unique<juce::IIRFilter>();
    filters[1] = std::make_unique<juce::IIRFilter>();
}

AudioEngine::~AudioEngine() = default;

void AudioEngine::setMenuBarObject (MenuBarObject* m) { menuBarObject = m; }
void AudioEngine::setSamplerFilter (juce::IIRFilterAudioSource* f) { samplerFilter = f; }
void AudioEngine::prepareToPlay (int, double) {}
void AudioEngine::releaseResources() {}

void AudioEngine::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    info.clearActiveBufferRegion();
}

void AudioEngine::setLFO (int, double) {}
void AudioEngine::setPitch (int, double) {}
