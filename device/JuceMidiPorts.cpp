#include "device/JuceMidiPorts.h"

namespace
{
juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;

    for (const auto& device : devices)
        names.add (device.name);

    return names;
}

struct JuceInput final : public MidiPorts::Input
{
    explicit JuceInput (std::unique_ptr<juce::MidiInput> p) : port (std::move (p)) {}
    void start() override { port->start(); }

    // JUCE stops the port and waits for a callback in progress when it is deleted.
    std::unique_ptr<juce::MidiInput> port;
};

struct JuceOutput final : public MidiPorts::Output
{
    explicit JuceOutput (std::unique_ptr<juce::MidiOutput> p) : port (std::move (p)) {}
    void sendMessageNow (const juce::MidiMessage& m) override { port->sendMessageNow (m); }

    std::unique_ptr<juce::MidiOutput> port;
};
} // namespace

//==============================================================================
juce::StringArray JuceMidiPorts::getInputNames()
{
    inputs = juce::MidiInput::getAvailableDevices();
    return namesOf (inputs);
}

juce::StringArray JuceMidiPorts::getOutputNames()
{
    outputs = juce::MidiOutput::getAvailableDevices();
    return namesOf (outputs);
}

std::unique_ptr<MidiPorts::Input> JuceMidiPorts::openInput (int index, juce::MidiInputCallback* callback)
{
    if (! juce::isPositiveAndBelow (index, inputs.size()))
        return {};

    if (auto port = juce::MidiInput::openDevice (inputs.getReference (index).identifier, callback))
        return std::make_unique<JuceInput> (std::move (port));

    return {};
}

std::unique_ptr<MidiPorts::Output> JuceMidiPorts::openOutput (int index)
{
    if (! juce::isPositiveAndBelow (index, outputs.size()))
        return {};

    if (auto port = juce::MidiOutput::openDevice (outputs.getReference (index).identifier))
        return std::make_unique<JuceOutput> (std::move (port));

    return {};
}
