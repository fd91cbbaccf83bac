/*
 * Passes on the system's MIDI ports and can add one port of its own, which is fed by calls instead
 * of a device. The own port comes last in both name lists, and the counts taken while listing tell
 * openInput() and openOutput() which indexes are the system's, so the names must be listed before
 * a port is opened. Messages from system inputs pass the tap and then the callback; those given to
 * deliver() go straight to the callback.
 */
#include "performance/PlaybackPorts.h"

#include "device/MidiManager.h"

namespace
{
bool listsController (const juce::StringArray& names)
{
    const auto os = juce::SystemStats::getOperatingSystemType();

    for (const auto& name : names)
        if (MidiManager::isControllerPort (os, name))
            return true;

    return false;
}
} // namespace

//==============================================================================
/** A system input whose messages reach the tap before the device link. */
class PlaybackPorts::TappedInput final : public MidiPorts::Input,
                                         private juce::MidiInputCallback
{
public:
    TappedInput (juce::MidiInputCallback* t, juce::MidiInputCallback* c) : tap (t), callback (c) {}

    // The port goes first: once it is deleted no callback runs, so this object may go.
    ~TappedInput() override { port.reset(); }

    bool open (MidiPorts& system, int index)
    {
        port = system.openInput (index, this);
        return port != nullptr;
    }

    void start() override { port->start(); }

private:
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override
    {
        // The tap is optional; the callback is not, and openInput() refuses a null one.
        if (tap != nullptr)
            tap->handleIncomingMidiMessage (source, message);

        callback->handleIncomingMidiMessage (source, message);
    }

    juce::MidiInputCallback* const tap;
    juce::MidiInputCallback* const callback;
    std::unique_ptr<MidiPorts::Input> port;
};

class PlaybackPorts::PlaybackInput final : public MidiPorts::Input
{
public:
    PlaybackInput (PlaybackPorts& o, juce::MidiInputCallback* c) : owner (o), callback (c) {}

    ~PlaybackInput() override
    {
        // A newer input may have taken this one's place, and its pointer must stay.
        if (owner.playbackInput == this)
            owner.playbackInput = nullptr;
    }

    // Until this is called, deliver() refuses messages.
    void start() override { started = true; }

    PlaybackPorts& owner;
    juce::MidiInputCallback* const callback;
    bool started = false;
};

class PlaybackPorts::PlaybackOutput final : public MidiPorts::Output
{
public:
    explicit PlaybackOutput (PlaybackPorts& o) : owner (o) {}

    ~PlaybackOutput() override
    {
        if (owner.playbackOutput == this)
            owner.playbackOutput = nullptr;
    }

    // No device is at the other end, so what is sent is dropped.
    void sendMessageNow (const juce::MidiMessage&) override {}

    PlaybackPorts& owner;
};

//==============================================================================
PlaybackPorts::PlaybackPorts (MidiPorts& s, juce::MidiInputCallback* t) : system (s), tap (t) {}

PlaybackPorts::~PlaybackPorts()
{
    // The device link, which owns the ports, goes first.
    jassert (playbackInput == nullptr && playbackOutput == nullptr);
}

juce::StringArray PlaybackPorts::getInputNames()
{
    auto names = system.getInputNames();
    // Counted before the own port is added, so its index equals the count: with two system inputs,
    // 0 and 1 are theirs and 2 is the playback port.
    numSystemInputs = names.size();
    controllerInListed = listsController (names);

    if (listed)
        names.add (portName);

    return names;
}

juce::StringArray PlaybackPorts::getOutputNames()
{
    auto names = system.getOutputNames();
    numSystemOutputs = names.size();
    // Builds on the last getInputNames(), so the inputs have to be listed first for this to be up
    // to date.
    controllerListed = controllerInListed && listsController (names);

    if (listed)
        names.add (portName);

    return names;
}

std::unique_ptr<MidiPorts::Input> PlaybackPorts::openInput (int index, juce::MidiInputCallback* callback)
{
    if (callback == nullptr)
        return {};

    if (index < numSystemInputs)
    {
        auto port = std::make_unique<TappedInput> (tap, callback);

        if (! port->open (system, index))
            return {};

        return port;
    }

    if (! listed || index != numSystemInputs)
        return {};

    auto port = std::make_unique<PlaybackInput> (*this, callback);
    // The caller owns the port; this pointer only watches it, and the port's destructor clears it.
    playbackInput = port.get();
    lastListener = callback;
    return port;
}

std::unique_ptr<MidiPorts::Output> PlaybackPorts::openOutput (int index)
{
    if (index < numSystemOutputs)
        return system.openOutput (index);

    if (! listed || index != numSystemOutputs)
        return {};

    auto port = std::make_unique<PlaybackOutput> (*this);
    playbackOutput = port.get();
    return port;
}

bool PlaybackPorts::isPlaybackOpen() const noexcept
{
    return playbackInput != nullptr && playbackInput->started && playbackOutput != nullptr;
}

bool PlaybackPorts::deliver (const juce::MidiMessage& message)
{
    if (playbackInput == nullptr || ! playbackInput->started)
        return false;

    // There is no juce::MidiInput behind these messages, so the source is null.
    playbackInput->callback->handleIncomingMidiMessage (nullptr, message);
    return true;
}

void PlaybackPorts::deliverRelease (const juce::MidiMessage& message)
{
    // Needs no open port, unlike deliver(): the listener is remembered after its input closes, so
    // a release can still arrive. It must therefore still exist at this call.
    if (lastListener != nullptr)
        lastListener->handleIncomingMidiMessage (nullptr, message);
}
