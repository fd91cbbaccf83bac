#pragma once

#include "device/MidiPorts.h"

#include <memory>

//==============================================================================
/**
    The system's MIDI ports through JUCE's MidiInput and MidiOutput.

    A port is opened by the identifier recorded when its list was read, so the port
    opened is the one whose name was tested even if the system's list has changed since.

    JUCE lists the ALSA sequencer's ports through a sequencer client that it opens and
    closes for every list while no port of ours is open: the port watch, asking ten times
    a second, would open twenty clients a second. Instead, one client of our own is kept
    open and counts the ports on each side; JUCE lists them afresh only when that set of
    ports has changed, and otherwise the list read last is given again. Without a
    sequencer client of our own (no sequencer, or one that cannot be opened), every list
    comes from JUCE as before.
*/
class JuceMidiPorts : public MidiPorts
{
public:
    JuceMidiPorts();
    ~JuceMidiPorts() override;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<Input> openInput (int index, juce::MidiInputCallback* callback) override;
    std::unique_ptr<Output> openOutput (int index) override;

    /** How many times JUCE has been asked for a list, since construction. */
    int getNumListings() const noexcept { return numListings; }

private:
    class PortSet;

    /** One side's list as JUCE gave it last, and the set of ports it was read from. */
    struct Side
    {
        juce::Array<juce::MidiDeviceInfo> devices;
        bool listed = false;
        juce::uint64 portSet = 0;
    };

    template <typename ListFunction>
    juce::StringArray namesOf (Side&, unsigned int capability, ListFunction&& list);

    std::unique_ptr<PortSet> portSet;
    Side inputs, outputs;
    int numListings = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceMidiPorts)
};
