#pragma once

#include "device/ControlEventBroadcaster.h"
#include "device/MidiPorts.h"
#include "device/SourceLevel.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>

//==============================================================================
/**
    The device link: finds and opens the controller's MIDI ports, turns its notes and
    controllers into control event messages, and sends it the program's output level.

    Timer 0 is the port watch: whenever the number of input or output ports changes it
    opens the first port on each side whose name is the controller's, sends the preset
    command on the output, and on every tick reports whether both ports are held (the
    Instrument shows the plug-in prompt while they are not). Timer 1 sends the output
    level while connected.

    Control event messages reach the listeners through a ControlEventBroadcaster: one
    actionListenerCallback per message, in the order sent, on the message thread.

    Threads: the timers, construction and destruction run on the message thread;
    handleIncomingMidiMessage runs on the MIDI input thread. Every use of the output
    port from either thread is under outputLock. Nothing that can wait for the MIDI
    input thread (opening, closing or deleting a port) is done while holding that lock,
    because JUCE holds its own lock around each input callback.
*/
class MidiManager : public juce::MidiInputCallback,
                    public juce::MultiTimer
{
public:
    /** Called on every tick of the port watch: true while both of the controller's ports
        are held ("connected"), false while either is missing. Message thread. */
    using ConnectionCallback = std::function<void (bool connected)>;

    /** Uses the system's MIDI ports and writes the port-scan lines to standard output. */
    explicit MidiManager (ConnectionCallback onConnectionChecked);

    /** Uses `ports` (which must outlive this object) and writes the port-scan lines to `console`. */
    MidiManager (ConnectionCallback onConnectionChecked, MidiPorts& ports, std::ostream& console);

    ~MidiManager() override;

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void timerCallback (int timerId) override;

    //==============================================================================
    /** Registers a listener for the control event messages. Message thread only. */
    void addActionListener (juce::ActionListener* listener)     { controlEvents.addActionListener (listener); }
    void removeActionListener (juce::ActionListener* listener)  { controlEvents.removeActionListener (listener); }
    void removeAllActionListeners()                              { controlEvents.removeAllActionListeners(); }

    /** Delivers every control event message waiting now, without the message loop: for a
        caller that plays MIDI into this object on the message thread and runs no loop. */
    void deliverPendingControlEvents()                           { controlEvents.deliverPending(); }

    //==============================================================================
    /** True if a port of that name belongs to the controller on that operating system. */
    static bool isControllerPort (juce::SystemStats::OperatingSystemType os, const juce::String& portName);

    /** True if `message` is the controller's preset report, which is answered with the preset command. */
    static bool isPresetReport (const juce::MidiMessage& message);

    /** The preset command, sent framed as one System Exclusive message. */
    static const std::array<juce::uint8, 15> loadPreset1;

    /** The first 14 data bytes of the controller's preset report. */
    static const std::array<juce::uint8, 14> preset1Loaded;

    /** The controllers that carry the level feedback, on channel 1, in sending order. */
    static const std::array<int, 8> levelControllers;

    /** The level feedback value, 0 to 127, for the engine level e, loop level s and loop gain g. */
    static int levelValue (float e, float s, float g);

    //==============================================================================
    bool isInputConnected() const noexcept  { return inputConnected; }
    bool isOutputConnected() const noexcept { return outputConnected; }

    /** The two sound sources whose levels the feedback reports: the pad sample engine and
        the loop. Either may be null (its level counts as silence); both must outlive this
        object. Message thread, before the timers run. */
    void setLevels (const SourceLevel* engine, const SourceLevel* loop);

private:
    MidiManager (ConnectionCallback, std::unique_ptr<MidiPorts> owned, std::ostream&, MidiPorts*);

    void watchPorts();
    void scanInputs (const juce::StringArray& names);
    void scanOutputs (const juce::StringArray& names);
    void sendLevel();

    /** Makes `port` the held output port; the one held before is deleted outside the lock. */
    void holdOutput (std::unique_ptr<MidiPorts::Output> port);

    std::unique_ptr<MidiPorts> ownedPorts;
    MidiPorts& ports;
    std::ostream& console;

    ConnectionCallback onConnectionChecked;
    const SourceLevel* engineLevel = nullptr;
    const SourceLevel* loopLevel = nullptr;

    std::unique_ptr<MidiPorts::Input> midiInput;

    std::mutex outputLock;
    std::unique_ptr<MidiPorts::Output> midiOutput; // guarded by outputLock

    const juce::MidiMessage presetCommand;

    ControlEventBroadcaster controlEvents;

    // Port watch state, message thread only.
    int numInputs = -1;
    int numOutputs = -1;
    bool inputConnected = false;
    bool outputConnected = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiManager)
};
