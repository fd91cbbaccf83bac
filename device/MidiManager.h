#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

class AudioEngine;
class PluginMessage;
class Sampler;

//==============================================================================
/**
    The device link: finds and opens the controller's MIDI ports, turns its notes and
    controllers into control event messages, and sends it the program's output level.
*/
class MidiManager : public juce::MidiInputCallback,
                    public juce::ActionBroadcaster,
                    public juce::MultiTimer
{
public:
    MidiManager (AudioEngine* engine, PluginMessage* prompt);
    ~MidiManager() override;

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void timerCallback (int timerId) override;

    /** The loop sampler, whose level the feedback reports; set by the main window. */
    Sampler* sampler = nullptr;

private:
    AudioEngine* audioEngine = nullptr;
    PluginMessage* pluginMessage = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiManager)
};
