#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

//==============================================================================
/**
    The system's MIDI ports as the device link sees them: two lists of port names, and
    opening a port by its index in the last list read. The program uses JuceMidiPorts;
    tests put a fake in its place.

    All of it is called on the message thread, except Output::sendMessageNow, which the
    device link may also call from the MIDI input thread (always under its own lock).
*/
class MidiPorts
{
public:
    /** An open input port. Once it is deleted, its callback is neither running nor called again. */
    class Input
    {
    public:
        virtual ~Input() = default;

        /** Starts delivering incoming MIDI to the callback the port was opened with. */
        virtual void start() = 0;
    };

    /** An open output port. */
    class Output
    {
    public:
        virtual ~Output() = default;

        virtual void sendMessageNow (const juce::MidiMessage&) = 0;
    };

    virtual ~MidiPorts() = default;

    /** The names of the input ports, in index order. */
    virtual juce::StringArray getInputNames() = 0;

    /** The names of the output ports, in index order. */
    virtual juce::StringArray getOutputNames() = 0;

    /** Opens input port `index` of the last list read; null if it cannot be opened. */
    virtual std::unique_ptr<Input> openInput (int index, juce::MidiInputCallback* callback) = 0;

    /** Opens output port `index` of the last list read; null if it cannot be opened. */
    virtual std::unique_ptr<Output> openOutput (int index) = 0;
};
