/*
 * Lets an offline render play the controller: deliver() runs a recorded message straight into the
 * device link's callback, and what the link sends is kept with the current performance time. The
 * link owns the port objects; RenderPorts holds only a bare pointer to the input.
 */
#include "offline/RenderPorts.h"

//==============================================================================
class RenderPorts::RecordedInput final : public MidiPorts::Input
{
public:
    RecordedInput (RenderPorts& o, juce::MidiInputCallback* c) : owner (o), callback (c) {}

    ~RecordedInput() override
    {
        // MidiManager::scanInputs opens a new port before deleting the old one, so the pointer may
        // already name the newer port and must then stay.
        if (owner.input == this)
            owner.input = nullptr;
    }

    void start() override { started = true; }

    RenderPorts& owner;
    juce::MidiInputCallback* const callback;
    bool started = false;
};

class RenderPorts::RecordedOutput final : public MidiPorts::Output
{
public:
    explicit RecordedOutput (RenderPorts& o) : owner (o) {}

    void sendMessageNow (const juce::MidiMessage& message) override
    {
        const auto now = owner.time.now();
        auto copy = message;
        copy.setTimeStamp (RenderTime::toSeconds (now));
        owner.sent.push_back ({ now, std::move (copy) });
    }

    RenderPorts& owner;
};

//==============================================================================
RenderPorts::RenderPorts (const TimeSource& t) : time (t) {}

RenderPorts::~RenderPorts()
{
    // The device link, which owns the ports, goes first.
    jassert (input == nullptr);
}

// The count stays at one, so MidiManager::watchPorts scans once, when its stored count goes from
// -1 to 1.
juce::StringArray RenderPorts::getInputNames()  { return { portName }; }
juce::StringArray RenderPorts::getOutputNames() { return { portName }; }

std::unique_ptr<MidiPorts::Input> RenderPorts::openInput (int index, juce::MidiInputCallback* callback)
{
    if (index != 0 || callback == nullptr)
        return {};

    auto port = std::make_unique<RecordedInput> (*this, callback);
    input = port.get();
    return port;
}

std::unique_ptr<MidiPorts::Output> RenderPorts::openOutput (int index)
{
    if (index != 0)
        return {};

    return std::make_unique<RecordedOutput> (*this);
}

bool RenderPorts::deliver (const juce::MidiMessage& message)
{
    if (input == nullptr || ! input->started)
        return false;

    // Runs synchronously: the answer to a preset report is in `sent` before this returns.
    // MidiManager ignores the null source.
    input->callback->handleIncomingMidiMessage (nullptr, message);
    return true;
}
