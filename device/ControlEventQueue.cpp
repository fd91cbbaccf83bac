#include "device/ControlEventQueue.h"

//==============================================================================
/**
    The list and the pending flag, shared by the queue and its posted messages, which
    may outlive it. The list always holds one node already delivered (at first an empty
    one): producers link new nodes behind the newest, the message thread moves the text
    out of the node behind the oldest and then frees the oldest.
*/
class ControlEventQueue::State : public juce::ReferenceCountedObject
{
public:
    struct Node
    {
        std::atomic<Node*> next { nullptr };
        juce::String text;
    };

    explicit State (Receiver r) : receiver (std::move (r)) {}

    ~State() override
    {
        for (auto* node = oldest; node != nullptr;)
            delete std::exchange (node, node->next.load (std::memory_order_relaxed));
    }

    void push (const juce::String& text)
    {
        auto* node = new Node();
        node->text = text;

        // Producers agree on an order through the exchange; the link makes the node visible.
        newest.exchange (node, std::memory_order_acq_rel)->next.store (node, std::memory_order_release);
    }

    /** Message thread only. False when nothing (or nothing fully linked yet) is waiting. */
    bool pop (juce::String& text)
    {
        auto* next = oldest->next.load (std::memory_order_acquire);

        if (next == nullptr)
            return false;

        text = std::move (next->text);
        delete std::exchange (oldest, next);
        return true;
    }

    Receiver receiver; // message thread only; cleared when the queue goes
    ControlEventQueue* queue = nullptr; // message thread only; cleared when the queue goes

    // True while the queue's timer takes batched texts: a batched text then wakes nobody.
    std::atomic<bool> batching { false };

    // Set while a Delivery is posted and has not yet started taking texts. The message thread
    // clears it with an exchange before taking texts: a producer whose exchange came first
    // has its node linked by then, and one whose exchange came later sees false and posts.
    std::atomic<bool> deliveryPending { false };

private:
    Node* oldest = new Node();          // message thread only
    std::atomic<Node*> newest { oldest };
};

//==============================================================================
class ControlEventQueue::Delivery : public juce::MessageManager::MessageBase
{
public:
    explicit Delivery (State* s) : state (s) {}

    static void postFor (State& s)
    {
        if (! s.deliveryPending.exchange (true, std::memory_order_acq_rel))
            (new Delivery (&s))->post();
    }

    void messageCallback() override
    {
        state->deliveryPending.exchange (false, std::memory_order_acq_rel);

        // More may be waiting: let the message thread do other work first.
        if (deliver (*state, maxPerMessage) == maxPerMessage)
            postFor (*state);

        // Values tend to follow a touch: take them in batches from now on.
        if (state->queue != nullptr)
            state->queue->startBatches();
    }

    /** Delivers up to `limit` texts; returns how many it delivered. */
    static int deliver (State& s, int limit)
    {
        juce::String text;
        int n = 0;

        for (; n < limit && s.pop (text); ++n)
        {
            // A receiver may delete the queue: keep going only while it is there.
            if (s.receiver == nullptr)
                continue;

            const auto receiver = s.receiver;
            receiver (text);
        }

        return n;
    }

private:
    const juce::ReferenceCountedObjectPtr<State> state;
};

//==============================================================================
ControlEventQueue::ControlEventQueue (Receiver receiver)
    : state (new State (std::move (receiver)))
{
    state->queue = this;
}

ControlEventQueue::~ControlEventQueue()
{
    stopTimer();

    // A Delivery still posted holds the state; it finds no receiver and only frees the texts.
    state->receiver = nullptr;
    state->queue = nullptr;
}

void ControlEventQueue::deliverPending()
{
    // A receiver may delete the queue: the state outlives it here.
    const juce::ReferenceCountedObjectPtr<State> keep (state);

    while (Delivery::deliver (*keep, maxPerMessage) == maxPerMessage)
    {
    }
}

void ControlEventQueue::post (const juce::String& text, Timing timing)
{
    state->push (text);

    if (timing == Timing::batched)
    {
        // While the batches run, the next one takes the text. This writes the flag as it
        // finds it, so that the message thread, which stops the batches by exchanging the
        // flag, either reads this write and then finds the text, or has stopped first and
        // this finds the flag clear and wakes it.
        bool running = true;

        if (state->batching.compare_exchange_strong (running, true, std::memory_order_acq_rel, std::memory_order_acquire))
            return;
    }

    Delivery::postFor (*state);
}

void ControlEventQueue::startBatches()
{
    idleBatches = 0;

    if (! isTimerRunning())
    {
        state->batching.store (true, std::memory_order_relaxed);
        startTimer (batchInterval);
    }
}

void ControlEventQueue::timerCallback()
{
    // A receiver may delete the queue: the state outlives it here, and tells.
    const juce::ReferenceCountedObjectPtr<State> keep (state);
    const auto gone = [&keep] { return keep->queue == nullptr; };

    const auto delivered = Delivery::deliver (*keep, maxPerMessage);

    if (gone())
        return;

    if (delivered == maxPerMessage)
        Delivery::postFor (*keep); // the rest at once

    if (delivered > 0)
    {
        idleBatches = 0;
        return;
    }

    if (++idleBatches < 2)
        return;

    stopTimer();
    keep->batching.exchange (false, std::memory_order_acq_rel);

    // A batched text linked before its producer could see the batches stop.
    if (Delivery::deliver (*keep, maxPerMessage) > 0 && ! gone())
        startBatches();
}
