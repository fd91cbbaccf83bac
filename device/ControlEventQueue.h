#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

//==============================================================================
/**
    Carries texts from the MIDI input thread to the message thread, in order, none merged
    or dropped, and hands each to a receiver there, one call per text.

    post() never blocks: it links the text into a lock-free list and, unless a delivery
    is already pending, posts one message to the message thread, which then delivers
    every text waiting (a few hundred at a time, posting itself again for the rest).
    A burst of texts thus costs the message queue one message, not one each: JUCE's
    Linux message queue removes messages from the front of an array, so a backlog of n
    messages takes time in proportion to n squared to drain.

    A text posted as `Timing::batched` (a control's value, which a held control sends
    many times a second) need not wake the message thread on its own: while such texts keep
    coming, the message thread takes what is waiting every `batchInterval` milliseconds, on
    a timer, rather than once for each. A text posted as `Timing::prompt` (a touch or a
    release) is delivered at once, together with everything queued before it. Once
    nothing has come for two batches, the timer stops and the next text wakes the message
    thread again.

    The queue is made and deleted on the message thread. post() may be called from
    any thread while the queue exists; texts still waiting when it is deleted are
    dropped.
*/
class ControlEventQueue : private juce::Timer
{
public:
    using Receiver = std::function<void (const juce::String&)>;

    explicit ControlEventQueue (Receiver receiver);
    ~ControlEventQueue() override;

    enum class Timing
    {
        prompt,  // delivered at once
        batched  // may wait for the next batch, at most about batchInterval
    };

    /** Queues `text` for the receiver. Any thread; never blocks. */
    void post (const juce::String& text, Timing timing = Timing::prompt);

    /** Hands every text waiting to the receiver now, in order, without waiting for the
        message loop. Message thread only; for a caller that runs no message loop. */
    void deliverPending();

    /** The most texts delivered by one message before the message thread does other work. */
    static constexpr int maxPerMessage = 256;

    /** How often the message thread takes batched texts while they keep coming, in
        milliseconds. */
    static constexpr int batchInterval = 2;

private:
    class State;
    class Delivery;

    void timerCallback() override;

    /** Message thread: takes batched texts on the timer from now on. */
    void startBatches();

    int idleBatches = 0;

    juce::ReferenceCountedObjectPtr<State> state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlEventQueue)
};
