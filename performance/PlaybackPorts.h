#pragma once

#include "device/MidiPorts.h"

#include <memory>

//==============================================================================
/**
    The MIDI ports of the running program: the system's, and beside them, while a
    performance plays in the window, a playback port on each side named like the
    controller's, through which the performance reaches the device link as if the
    controller sent it.

    The playback ports are listed after the system's, so that a controller plugged in
    during playback is the first match of the device link's next port scan and takes over:
    the scan opens the controller's ports and closes the playback ports, which the player
    sees (isPlaybackOpen) and stops.

    Every message that arrives on a system input port goes to the tap first (the recorder
    of takes), then to the device link. The playback output takes what the device link
    sends (the preset command, the level feedback) and drops it: nothing listens there.

    Threads: as MidiPorts, and deliver() on the message thread; the tap is called on the
    MIDI input thread. The system ports and the tap must outlive this object.
*/
class PlaybackPorts : public MidiPorts
{
public:
    /** The name of both playback ports. */
    static constexpr const char* portName = "Vorna (performance playback)";

    PlaybackPorts (MidiPorts& system, juce::MidiInputCallback* tap);
    ~PlaybackPorts() override;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<Input> openInput (int index, juce::MidiInputCallback* callback) override;
    std::unique_ptr<Output> openOutput (int index) override;

    /** Lists the playback ports from the next list read on, or takes them off the lists. */
    void setPlaybackListed (bool shouldBeListed) noexcept  { listed = shouldBeListed; }
    bool isPlaybackListed() const noexcept                 { return listed; }

    /** True while the device link holds the playback input, started, and the playback output. */
    bool isPlaybackOpen() const noexcept;

    /** True if both system lists read last hold a port named like the controller's. */
    bool isControllerListed() const noexcept  { return controllerListed; }

    /** Hands `message` to the device link as MIDI arriving on the playback input; false
        (and nothing done) while that port is not open and started. */
    bool deliver (const juce::MidiMessage& message);

    /** Hands `message` to the device link that last held the playback input, open or not:
        for releasing what a performance touched once the controller has taken its place. */
    void deliverRelease (const juce::MidiMessage& message);

private:
    class TappedInput;
    class PlaybackInput;
    class PlaybackOutput;

    MidiPorts& system;
    juce::MidiInputCallback* const tap;

    bool listed = false;
    int numSystemInputs = 0, numSystemOutputs = 0;
    bool controllerInListed = false, controllerListed = false;

    PlaybackInput* playbackInput = nullptr;   // owned by the device link
    PlaybackOutput* playbackOutput = nullptr; // owned by the device link
    juce::MidiInputCallback* lastListener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaybackPorts)
};
