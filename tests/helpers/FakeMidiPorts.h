#pragma once

#include "device/MidiPorts.h"

#include <mutex>
#include <vector>

//==============================================================================
/**
    MIDI ports for tests, which behave as JUCE's ALSA ports do where it matters for
    threads: incoming MIDI is delivered under one client lock, and opening or deleting
    a port takes that lock too, so deleting an input port waits for a delivery in
    progress and none starts afterwards.

    Tests set the port lists, name ports that fail to open, feed MIDI with deliver()
    from any thread, and read what was opened, started, closed and sent.
*/
class FakeMidiPorts : public MidiPorts
{
public:
    /** One message sent on an output port. */
    struct Sent
    {
        juce::String port;
        juce::MidiMessage message;
    };

    /** The port lists the next tick sees; set by the test on the message thread. */
    juce::StringArray inputs, outputs;

    /** Ports with these names fail to open. */
    juce::StringArray failing;

    //==============================================================================
    juce::StringArray getInputNames() override  { return listedInputs = inputs; }
    juce::StringArray getOutputNames() override { return listedOutputs = outputs; }

    std::unique_ptr<Input> openInput (int index, juce::MidiInputCallback* callback) override
    {
        const auto name = listedInputs[index];

        if (name.isEmpty() || failing.contains (name))
            return {};

        const std::lock_guard<std::recursive_mutex> client (clientLock);
        auto port = std::make_unique<FakeInput> (*this, name, callback);
        liveInputs.push_back (port.get());
        log ("open in " + name);
        return port;
    }

    std::unique_ptr<Output> openOutput (int index) override
    {
        const auto name = listedOutputs[index];

        if (name.isEmpty() || failing.contains (name))
            return {};

        const std::lock_guard<std::recursive_mutex> client (clientLock);
        log ("open out " + name);
        return std::make_unique<FakeOutput> (*this, name);
    }

    //==============================================================================
    /** Delivers `message` to every started input port, as the MIDI input thread does;
        returns how many ports it reached. */
    int deliver (const juce::MidiMessage& message)
    {
        const std::lock_guard<std::recursive_mutex> client (clientLock);
        int reached = 0;

        for (auto* port : liveInputs)
        {
            if (port->started)
            {
                port->callback->handleIncomingMidiMessage (nullptr, message);
                ++reached;
            }
        }

        return reached;
    }

    /** What happened to the ports, in order: "open in NAME", "start in NAME", "close out NAME"... */
    juce::StringArray events() const
    {
        const std::lock_guard<std::mutex> lock (recordLock);
        return eventLog;
    }

    std::vector<Sent> sent() const
    {
        const std::lock_guard<std::mutex> lock (recordLock);
        return sentLog;
    }

    void clearRecords()
    {
        const std::lock_guard<std::mutex> lock (recordLock);
        eventLog.clear();
        sentLog.clear();
    }

private:
    struct FakeInput final : public Input
    {
        FakeInput (FakeMidiPorts& o, juce::String n, juce::MidiInputCallback* c)
            : owner (o), name (std::move (n)), callback (c) {}

        ~FakeInput() override
        {
            const std::lock_guard<std::recursive_mutex> client (owner.clientLock);
            owner.liveInputs.erase (std::find (owner.liveInputs.begin(), owner.liveInputs.end(), this));
            owner.log ("close in " + name);
        }

        void start() override
        {
            const std::lock_guard<std::recursive_mutex> client (owner.clientLock);
            started = true;
            owner.log ("start in " + name);
        }

        FakeMidiPorts& owner;
        const juce::String name;
        juce::MidiInputCallback* const callback;
        bool started = false;
    };

    struct FakeOutput final : public Output
    {
        FakeOutput (FakeMidiPorts& o, juce::String n) : owner (o), name (std::move (n)) {}

        ~FakeOutput() override
        {
            const std::lock_guard<std::recursive_mutex> client (owner.clientLock);
            owner.log ("close out " + name);
        }

        void sendMessageNow (const juce::MidiMessage& message) override
        {
            const std::lock_guard<std::mutex> lock (owner.recordLock);
            owner.sentLog.push_back ({ name, message });
        }

        FakeMidiPorts& owner;
        const juce::String name;
    };

    void log (const juce::String& event)
    {
        const std::lock_guard<std::mutex> lock (recordLock);
        eventLog.add (event);
    }

    juce::StringArray listedInputs, listedOutputs;

    std::recursive_mutex clientLock;
    std::vector<FakeInput*> liveInputs; // guarded by clientLock

    mutable std::mutex recordLock;
    juce::StringArray eventLog;
    std::vector<Sent> sentLog;
};
