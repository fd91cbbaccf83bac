#pragma once

#include "clock/TimeSource.h"
#include "performance/TakeFile.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <vector>

//==============================================================================
/**
    Records what the controller sends: every message that arrives on its input, with its
    arrival time by the program's clock, into a take (TakeFile).

    The MIDI input thread never waits for the disk: handleIncomingMidiMessage copies the
    message and its time into a lock-free queue of fixed slots, and the message thread
    writes what is waiting to the take at each flush(), which the Instrument's clock runs
    several times a second. A write that fails (a full disk, a folder taken away) ends the
    take, keeping what was written before, and says why.

    Threads: start, flush, stop and the queries on the message thread;
    handleIncomingMidiMessage on the MIDI input thread (one at a time). `time` must outlive
    this object.
*/
class TakeRecorder : public juce::MidiInputCallback
{
public:
    /** The longest message kept; a longer System Exclusive message is counted as lost. */
    static constexpr int maxMessageSize = 64;

    /** Messages the queue holds between two flushes. */
    static constexpr int queueSize = 4096;

    explicit TakeRecorder (const TimeSource& time);
    ~TakeRecorder() override;

    /** Begins a take in the new file `file`, its time 0 now. Fails, saying why, if the file
        cannot be made. */
    juce::Result start (const juce::File& file);

    /** Writes what arrived since the last flush. Once a write has failed, or the take has
        reached the longest that a performance may be, the take ends and the result says
        why; what was written stays. */
    juce::Result flush();

    /** Writes what is waiting and ends the take. */
    juce::Result stop();

    bool isRecording() const noexcept             { return take.isOpen(); }
    const juce::File& getFile() const noexcept    { return take.getFile(); }

    /** Messages that did not fit the queue or a slot since the take began. */
    int getNumLost() const noexcept               { return lost.load(); }

    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override;

private:
    struct Slot
    {
        ClockTime::Time time;
        int size;
        std::array<juce::uint8, maxMessageSize> data;
    };

    void discardWaiting();

    const TimeSource& time;
    TakeFile take;

    juce::AbstractFifo fifo { queueSize };
    std::vector<Slot> slots;

    std::atomic<bool> recording { false };
    std::atomic<ClockTime::Time> startTime { 0 };
    std::atomic<int> lost { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TakeRecorder)
};
