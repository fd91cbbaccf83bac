#include "device/MidiManager.h"

#include "app/PluginMessage.h"

// Placeholder until the device link is built: no ports, the prompt always shown.

MidiManager::MidiManager (AudioEngine* engine, PluginMessage* prompt)
    : audioEngine (engine), pluginMessage (prompt)
{
}

MidiManager::~MidiManager() = default;

void MidiManager::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) {}

void MidiManager::timerCallback (int timerId)
{
    if (timerId == 0 && pluginMessage != nullptr)
        pluginMessage->setVisible (true);
}
