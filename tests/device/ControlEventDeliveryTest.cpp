#include "device/ControlEventQueue.h"
#include "device/ControllerMap.h"
#include "device/MidiManager.h"

#include "helpers/FakeMidiPorts.h"
#include "helpers/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

namespace
{
using juce::MidiMessage;

/** Collects the texts it receives and notes whether any arrived off the message thread. */
struct Collector : public juce::ActionListener
{
    void actionListenerCallback (const juce::String& text) override
    {
        offMessageThread = offMessageThread || ! juce::MessageManager::existsAndIsCurrentThread();
        received.push_back (text);

        if (onReceive)
            onReceive();
    }

    std::vector<juce::String> received;
    bool offMessageThread = false;
    std::function<void()> onReceive;
};

/** Varied controller traffic: every kind of mapped message, some unmapped ones, and preset reports. */
std::vector<MidiMessage> controllerTraffic (int count)
{
    const juce::uint8 report[] = { 0x7E, 0x00, 0x06, 0x03, 0x00, 0x66, 0x2B, 0x1E,
                                   0x00, 0x00, 0x00, 0x18, 0x12, 0x00, 0x01 };
    std::vector<MidiMessage> traffic;

    for (int i = 0; (int) traffic.size() < count; ++i)
    {
        const int value = i % 128;

        switch (i % 9)
        {
            case 0:  traffic.push_back (MidiMessage::noteOn (1 + i % 16, 36 + i % 16, (juce::uint8) value)); break;
            case 1:  traffic.push_back (MidiMessage::controllerEvent (1, 23 + i % 48, value)); break;
            case 2:  traffic.push_back (MidiMessage::controllerEvent (16, i % 87, value)); break;
            case 3:  traffic.push_back (MidiMessage::noteOff (1, i % 27, (juce::uint8) 0)); break;
            case 4:  traffic.push_back (MidiMessage::noteOn (1, i % 27, (juce::uint8) 1)); break;
            case 5:  traffic.push_back (MidiMessage::pitchWheel (1, i % 16384)); break;
            case 6:  traffic.push_back (MidiMessage::createSysExMessage (report, (int) sizeof (report))); break;
            case 7:  traffic.push_back (MidiMessage::controllerEvent (1, 87 + i % 41, value)); break;
            default: traffic.push_back (MidiMessage::noteOn (1, 27 + i % 9, (juce::uint8) 100)); break;
        }
    }

    return traffic;
}

std::vector<juce::String> expectedTexts (const std::vector<MidiMessage>& traffic)
{
    std::vector<juce::String> texts;

    for (const auto& m : traffic)
        if (auto text = ControllerMap::toControlEvent (m); text.isNotEmpty())
            texts.push_back (text);

    return texts;
}

const juce::String vorna ("Vorna MIDI 1");
} // namespace

//==============================================================================
TEST (ControlEventDelivery, EveryListenerGetsOneCallbackPerMessageInOrderOnTheMessageThread)
{
    FakeMidiPorts ports;
    std::ostringstream console;
    MidiManager manager (nullptr, ports, console);
    Collector first, second;
    manager.addActionListener (&first);
    manager.addActionListener (&second);

    // Far more than one delivery message carries, from a thread that is not the message thread.
    const auto traffic = controllerTraffic (20000);
    const auto expected = expectedTexts (traffic);
    ASSERT_GT (expected.size(), 10000u);

    std::thread midiThread ([&]
    {
        for (const auto& m : traffic)
            manager.handleIncomingMidiMessage (nullptr, m);
    });

    const bool arrived = dispatchUntil ([&] { return second.received.size() >= expected.size(); });
    midiThread.join();
    dispatchUntil ([] { return false; }, 50); // anything extra would arrive now

    EXPECT_TRUE (arrived);
    EXPECT_TRUE (first.received == expected);
    EXPECT_TRUE (second.received == expected);
    EXPECT_FALSE (first.offMessageThread || second.offMessageThread);
}

TEST (ControlEventDelivery, OnlyListenersRegisteredWhenDeliveredAreCalled)
{
    FakeMidiPorts ports;
    std::ostringstream console;
    Collector stays, leaves, everyone;
    auto manager = std::make_unique<MidiManager> (nullptr, ports, console);
    manager->addActionListener (&stays);
    manager->addActionListener (&leaves);
    manager->addActionListener (nullptr);

    manager->handleIncomingMidiMessage (nullptr, MidiMessage::noteOn (1, 10, (juce::uint8) 100));
    manager->removeActionListener (&leaves);
    dispatchUntil ([&] { return ! stays.received.empty(); });

    EXPECT_EQ (stays.received, std::vector<juce::String> { "LongSlider On" });
    EXPECT_TRUE (leaves.received.empty());

    // Waiting messages are dropped with the device link: nothing is called afterwards.
    manager->addActionListener (&everyone);
    manager->handleIncomingMidiMessage (nullptr, MidiMessage::noteOn (1, 10, (juce::uint8) 0));
    manager = nullptr;
    dispatchUntil ([] { return false; }, 50);
    EXPECT_TRUE (everyone.received.empty());
}

TEST (ControlEventDelivery, AListenerMayDeleteTheDeviceLinkMidStream)
{
    FakeMidiPorts ports;
    std::ostringstream console;
    Collector listener;
    auto manager = std::make_unique<MidiManager> (nullptr, ports, console);
    manager->addActionListener (&listener);
    listener.onReceive = [&] { manager = nullptr; };

    for (int i = 0; i < 10; ++i)
        manager->handleIncomingMidiMessage (nullptr, MidiMessage::controllerEvent (1, 22, i));

    dispatchUntil ([&] { return manager == nullptr; });
    dispatchUntil ([] { return false; }, 50);
    EXPECT_EQ (listener.received, std::vector<juce::String> { "LongSlider Pressure0" });
}

TEST (ControlEventDelivery, ValuesSentInSpurtsAllArriveWhileTheBatchesStartAndStop)
{
    // A held control's values are taken in batches, which stop once the values stop: a
    // value sent while the batches stop must not be left waiting. Spurts of values with
    // pauses around the time the batches take to stop, each followed by a touch.
    FakeMidiPorts ports;
    std::ostringstream console;
    MidiManager manager (nullptr, ports, console);
    Collector listener;
    manager.addActionListener (&listener);

    std::vector<MidiMessage> sent;
    std::atomic<int> spurtsSent { 0 };
    constexpr int spurts = 60;

    for (int spurt = 0; spurt < spurts; ++spurt)
        for (int i = 0; i < 1 + spurt % 7; ++i)
            sent.push_back (MidiMessage::controllerEvent (1, 23 + (spurt + i) % 48, (spurt + i) % 128));

    std::thread midiThread ([&]
    {
        size_t next = 0;

        for (int spurt = 0; spurt < spurts; ++spurt)
        {
            for (int i = 0; i < 1 + spurt % 7; ++i)
                manager.handleIncomingMidiMessage (nullptr, sent[next++]);

            ++spurtsSent;
            const auto pause = ControlEventQueue::batchInterval * (1 + spurt % 5);
            std::this_thread::sleep_for (std::chrono::microseconds (pause * 1000 + (spurt * 377) % 1000));
        }
    });

    const auto expected = expectedTexts (sent);
    const bool arrived = dispatchUntil ([&] { return spurtsSent == spurts && listener.received.size() >= expected.size(); });
    midiThread.join();

    EXPECT_TRUE (arrived) << listener.received.size() << " of " << expected.size();
    EXPECT_TRUE (listener.received == expected);

    // The last value of a stream arrives within a few batches, without anything after it.
    const auto before = listener.received.size();
    manager.handleIncomingMidiMessage (nullptr, MidiMessage::controllerEvent (1, 23, 5));
    EXPECT_TRUE (dispatchUntil ([&] { return listener.received.size() > before; }, 1000));
}

//==============================================================================
// Meant for ThreadSanitizer: the MIDI input thread answers preset reports and posts texts while
// the message thread rescans (replacing both ports) and sends the level feedback, and another
// thread plays the audio thread writing the levels. The fake ports lock like JUCE's ALSA ports,
// so opening or closing a port under the output lock would show as a lock-order inversion.
TEST (ControlEventDelivery, MidiInputPortScansAndFeedbackRunSideBySide)
{
    SourceLevel engine, loop;

    FakeMidiPorts ports;
    ports.inputs = { vorna };
    ports.outputs = { vorna };
    std::ostringstream console;
    auto manager = std::make_unique<MidiManager> (nullptr, ports, console);
    manager->setLevels (&engine, &loop);
    Collector listener;
    manager->addActionListener (&listener);
    manager->watchPorts();

    std::atomic<bool> stop { false };
    const auto traffic = controllerTraffic (900);

    std::thread midiThread ([&]
    {
        while (! stop)
            for (const auto& m : traffic)
                ports.deliver (m);
    });

    std::thread audioThread ([&]
    {
        for (int i = 0; ! stop; ++i)
        {
            engine.level = (float) (i % 100) / 100.0f;
            loop.level = (float) (i % 37) / 37.0f;
            std::this_thread::yield();
        }
    });

    for (int tick = 0; tick < 200; ++tick)
    {
        // Another device comes and goes: each change reopens the controller's ports.
        if (tick % 2 == 0)
        {
            ports.inputs = tick % 4 == 0 ? juce::StringArray { "Synth", vorna } : juce::StringArray { vorna };
            ports.outputs = ports.inputs;
        }

        manager->watchPorts();
        manager->sendLevel();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // Deleted while MIDI keeps arriving: no callback may reach it afterwards.
    manager = nullptr;
    stop = true;
    midiThread.join();
    audioThread.join();

    EXPECT_FALSE (listener.offMessageThread);
    EXPECT_FALSE (listener.received.empty());

    int presets = 0, feedback = 0;

    for (const auto& s : ports.sent())
        (s.message.isSysEx() ? presets : feedback)++;

    EXPECT_GT (presets, 100); // the scans' and the answers to the reports
    EXPECT_EQ (feedback % 8, 0);
    EXPECT_GT (feedback, 0);
}
