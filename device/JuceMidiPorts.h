#pragma once

#include "device/MidiPorts.h"

//==============================================================================
/**
    The system's MIDI ports through JUCE's MidiInput and MidiOutput.

    A port is opened by the identifier recorded when its list was read, so the port
    opened is the one whose name was tested even if the system's list has changed since.
*/
class JuceMidiPorts : public MidiPorts
{
public:
    JuceMidiPorts() = default;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<Input> openInput (int index, juce::MidiInputCallback* callback) override;
    std::unique_ptr<Output> openOutput (int index) override;

private:
    juce::Array<juce::MidiDeviceInfo> inputs, outputs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceMidiPorts)
};
