#pragma once

#include "device/MidiPorts.h"

#include <memory>
#include <optional>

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

    Both the fingerprint and JUCE's listing are reached through Lists, so that a test can
    put a fake in their place.
*/
class JuceMidiPorts : public MidiPorts
{
public:
    /** Where the port lists come from. Message thread. */
    class Lists
    {
    public:
        enum class Direction { input, output };

        virtual ~Lists() = default;

        /** A fingerprint of the set of ports in `direction`, which changes whenever that set
            does; none when it cannot be read, which makes every list a fresh one. */
        virtual std::optional<juce::uint64> fingerprint (Direction) = 0;

        /** JUCE's list of the ports in `direction`. */
        virtual juce::Array<juce::MidiDeviceInfo> list (Direction) = 0;
    };

    /** The system's ports: fingerprints from a sequencer client of our own, lists from JUCE. */
    JuceMidiPorts();

    /** The ports that `lists` gives. */
    explicit JuceMidiPorts (std::unique_ptr<Lists> lists);

    ~JuceMidiPorts() override;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<Input> openInput (int index, juce::MidiInputCallback* callback) override;
    std::unique_ptr<Output> openOutput (int index) override;

    /** How many times JUCE has been asked for a list, since construction. */
    int getNumListings() const noexcept { return numListings; }

private:
    class SystemLists;

    /** One side's list as JUCE gave it last, and the set of ports it was read from. */
    struct Side
    {
        juce::Array<juce::MidiDeviceInfo> devices;
        bool listed = false;
        juce::uint64 portSet = 0;
    };

    juce::StringArray namesOf (Side&, Lists::Direction);

    std::unique_ptr<Lists> lists;
    Side inputs, outputs;
    int numListings = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceMidiPorts)
};
