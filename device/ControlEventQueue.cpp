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
        if (! deliver (*state, maxPerMessage))
            postFor (*state);
    }

    /** Delivers up to `limit` texts; true when none is left waiting. */
    static bool deliver (State& s, int limit)
    {
        juce::String text;

        for (int n = 0; n < limit; ++n)
        {
            if (! s.pop (text))
                return true;

            // A receiver may delete the queue: keep going only while it is there.
            if (s.receiver == nullptr)
                continue;

            const auto receiver = s.receiver;
            receiver (text);
        }

        return false;
    }

private:
    const juce::ReferenceCountedObjectPtr<State> state;
};

//==============================================================================
ControlEventQueue::ControlEventQueue (Receiver receiver)
    : state (new State (std::move (receiver)))
{
}

ControlEventQueue::~ControlEventQueue()
{
    // A Delivery still posted holds the state; it finds no receiver and only frees the texts.
    state->receiver = nullptr;
}

void ControlEventQueue::deliverPending()
{
    // A receiver may delete the queue: the state outlives it here.
    const juce::ReferenceCountedObjectPtr<State> keep (state);

    while (! Delivery::deliver (*keep, maxPerMessage))
    {
    }
}

void ControlEventQueue::post (const juce::String& text)
{
    state->push (text);
    Delivery::postFor (*state);
}
