#pragma once

#include "clock/TimeSource.h"
#include "device/MidiPorts.h"
#include "offline/RenderTime.h"

#include <vector>

//==============================================================================
/**
    The controller's two ports as the offline renderer stands in for them: one input
    and one output, both named as the controller's, so that the device link finds and
    opens them at its first port watch.

    The renderer plays the recorded messages into the input with deliver(); the output
    keeps every message the program sends, with the performance time at which it was
    sent, as the renderer's clock tells it.

    Everything runs on the one thread of the renderer.
*/
class RenderPorts : public MidiPorts
{
public:
    /** One message sent to the controller. */
    struct Sent
    {
        RenderTime::Time time;
        juce::MidiMessage message;
    };

    /** The name of both ports. */
    static constexpr const char* portName = "Vorna (recorded performance)";

    /** Ports whose output tells the times of what is sent by `time`, which must outlive them. */
    explicit RenderPorts (const TimeSource& time);
    ~RenderPorts() override;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<Input> openInput (int index, juce::MidiInputCallback* callback) override;
    std::unique_ptr<Output> openOutput (int index) override;

    /** Hands `message` to the open, started input's callback, as MIDI arriving from the
        controller; false (and nothing done) while no input is open and started. */
    bool deliver (const juce::MidiMessage& message);

    /** Everything sent on the output port, in order. */
    const std::vector<Sent>& getSent() const noexcept { return sent; }

private:
    class RecordedInput;
    class RecordedOutput;

    const TimeSource& time;
    RecordedInput* input = nullptr; // the open input port, owned by the device link
    std::vector<Sent> sent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderPorts)
};
