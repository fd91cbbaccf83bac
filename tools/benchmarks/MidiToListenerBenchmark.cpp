// The path from the MIDI input thread to the surface: MidiManager::handleIncomingMidiMessage on
// one thread, the listener's actionListenerCallback on the message thread, one callback per
// MIDI message. The main thread runs the program's own message loop (runDispatchLoop, which
// sleeps in poll until woken), so the delays are the ones the program sees.
//
// Each benchmark feeds a stream at a steady rate or in one burst and reports, per message, the
// delay from the call of handleIncomingMidiMessage to the start of its callback:
//   p50_us, p99_us, max_us   delay percentiles in microseconds
//   drain_ms                 from the last message sent to the last callback (Backlog*: with
//                            the message thread held until then, the time to work through them)
//   total_ms                 from the first message sent to the last callback
//   in_order                 1 when every callback carried the expected text in order, none lost
// "DeviceLink" is MidiManager; "JuceBroadcaster" sends the same texts through a plain
// juce::ActionBroadcaster, one posted message per text, for comparison.
//
//   VornaMidiBenchmark [--benchmark_filter=...]

#include "device/ControllerMap.h"
#include "device/MidiManager.h"

#include "BenchmarkSupport.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

using benchmarks::NoPorts;

/** Touches as the controller sends them: pad notes with streams of pressure and position, slider moves. */
std::vector<juce::MidiMessage> makeStream (int count)
{
    std::vector<juce::MidiMessage> stream;
    stream.reserve ((size_t) count);

    for (int i = 0; (int) stream.size() < count; ++i)
    {
        const int pad = i % 16;
        const int value = (i * 7) % 128;

        switch (i % 8)
        {
            case 0:  stream.push_back (juce::MidiMessage::noteOn (1, 36 + pad, (juce::uint8) 100)); break;
            case 1:  stream.push_back (juce::MidiMessage::controllerEvent (1, 23 + 3 * pad, value)); break;
            case 2:  stream.push_back (juce::MidiMessage::controllerEvent (1, 24 + 3 * pad, value)); break;
            case 3:  stream.push_back (juce::MidiMessage::controllerEvent (1, 25 + 3 * pad, value)); break;
            case 4:  stream.push_back (juce::MidiMessage::controllerEvent (1, 10, value)); break;
            case 5:  stream.push_back (juce::MidiMessage::controllerEvent (1, 22, value)); break;
            case 6:  stream.push_back (juce::MidiMessage::noteOn (1, 36 + pad, (juce::uint8) 0)); break;
            default: stream.push_back (juce::MidiMessage::noteOn (1, 10, (juce::uint8) 90)); break;
        }
    }

    return stream;
}

/** The listener: checks each text against the expected one and stamps when it arrived. */
struct Recorder : public juce::ActionListener
{
    void expect (const std::vector<juce::MidiMessage>& stream)
    {
        expected.clear();

        for (const auto& m : stream)
            expected.push_back (ControllerMap::toControlEvent (m));

        arrived.assign (expected.size(), {});
        wrong = 0;
        count.store (0);
    }

    void actionListenerCallback (const juce::String& text) override
    {
        const auto now = Clock::now();
        const int i = count.load (std::memory_order_relaxed);

        if (i < (int) expected.size() && text == expected[(size_t) i])
            arrived[(size_t) i] = now;
        else
            ++wrong;

        count.store (i + 1, std::memory_order_release);
    }

    std::vector<juce::String> expected;
    std::vector<Clock::time_point> arrived;
    int wrong = 0;
    std::atomic<int> count { 0 };
};

/** One way from a MIDI message to the listener. */
struct Path
{
    virtual ~Path() = default;
    virtual void feed (const juce::MidiMessage&) = 0;
    Recorder recorder;
};

struct DeviceLinkPath final : public Path
{
    DeviceLinkPath() { link.addActionListener (&recorder); }
    ~DeviceLinkPath() override { link.removeActionListener (&recorder); }
    void feed (const juce::MidiMessage& m) override { link.handleIncomingMidiMessage (nullptr, m); }

    NoPorts ports;
    std::ostringstream console;
    MidiManager link { nullptr, ports, console };
};

struct JuceBroadcasterPath final : public Path
{
    JuceBroadcasterPath() { broadcaster.addActionListener (&recorder); }
    ~JuceBroadcasterPath() override { broadcaster.removeActionListener (&recorder); }

    void feed (const juce::MidiMessage& m) override
    {
        const auto text = ControllerMap::toControlEvent (m);

        if (text.isNotEmpty())
            broadcaster.sendActionMessage (text);
    }

    juce::ActionBroadcaster broadcaster;
};

// Made and deleted on the message thread by main().
Path* deviceLink = nullptr;
Path* juceBroadcaster = nullptr;

double micros (Clock::duration d) { return std::chrono::duration<double, std::micro> (d).count(); }

/** Feeds `count` messages at `perSecond` (0: all at once) and reports the delays. With
    `backlog`, the message thread is held busy until all are sent, so that drain_ms is the time
    the message thread takes to work through a queue of `count` waiting messages. */
void runStream (benchmark::State& state, Path& path, int count, double perSecond, bool backlog = false)
{
    const auto stream = makeStream (count);
    std::vector<double> delays;
    double worstDrain = 0, worstTotal = 0;
    bool inOrder = true;

    for (auto _ : state)
    {
        path.recorder.expect (stream);
        std::vector<Clock::time_point> sent (stream.size());

        std::atomic<int> held { backlog ? 1 : 0 };

        if (backlog)
        {
            juce::MessageManager::callAsync ([&held]
            {
                held = 2;
                while (held.load() != 0)
                    std::this_thread::yield();
            });

            while (held.load() != 2)
                std::this_thread::yield();
        }

        const auto start = Clock::now();
        const auto period = perSecond > 0 ? std::chrono::duration<double> (1.0 / perSecond) : std::chrono::duration<double> (0);

        for (size_t i = 0; i < stream.size(); ++i)
        {
            // Like a MIDI input thread, sleep until the next message is due; a late wake-up
            // sends the messages due meanwhile back to back.
            if (perSecond > 0)
                std::this_thread::sleep_until (start + std::chrono::duration_cast<Clock::duration> (period * (double) i));

            sent[i] = Clock::now();
            path.feed (stream[i]);
        }

        const auto lastSent = Clock::now();
        held = 0;
        const auto deadline = lastSent + std::chrono::seconds (10);

        while (path.recorder.count.load (std::memory_order_acquire) < count && Clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::microseconds (50));

        const bool complete = path.recorder.count.load (std::memory_order_acquire) == count;
        inOrder = inOrder && complete && path.recorder.wrong == 0;

        if (! complete)
        {
            state.SkipWithError ("messages lost or late by more than 10 s");
            break;
        }

        const auto& arrived = path.recorder.arrived;
        const auto lastArrived = *std::max_element (arrived.begin(), arrived.end());

        for (size_t i = 0; i < stream.size(); ++i)
            delays.push_back (micros (arrived[i] - sent[i]));

        worstDrain = std::max (worstDrain, micros (lastArrived - lastSent) / 1000.0);
        const double total = micros (lastArrived - start) / 1.0e6;
        worstTotal = std::max (worstTotal, total * 1000.0);
        state.SetIterationTime (total);
    }

    if (delays.empty())
        return;

    std::sort (delays.begin(), delays.end());
    const auto at = [&] (double q) { return delays[(size_t) (q * (double) (delays.size() - 1))]; };

    state.counters["p50_us"] = at (0.50);
    state.counters["p99_us"] = at (0.99);
    state.counters["max_us"] = delays.back();
    state.counters["drain_ms"] = worstDrain;
    state.counters["total_ms"] = worstTotal;
    state.counters["in_order"] = inOrder ? 1 : 0;
    state.counters["msgs_per_s"] = benchmark::Counter ((double) count, benchmark::Counter::kIsIterationInvariantRate);
}

void registerPath (const char* name, Path*& path)
{
    const auto add = [&] (const std::string& what, int count, double perSecond, int iterations, bool backlog = false)
    {
        benchmark::RegisterBenchmark ((std::string (name) + "/" + what).c_str(),
                                      [&path, count, perSecond, backlog] (benchmark::State& s) { runStream (s, *path, count, perSecond, backlog); })
            ->UseManualTime()
            ->Unit (benchmark::kMillisecond)
            ->Iterations (iterations);
    };

    add ("Steady10kPerSecond", 20000, 10000.0, 1);
    add ("Steady100kPerSecond", 200000, 100000.0, 1);
    add ("Burst10k", 10000, 0.0, 10);
    add ("Burst50k", 50000, 0.0, 3);
    add ("Flood200k", 200000, 0.0, 1);

    // How the time to drain a waiting queue grows with its length.
    for (const int n : { 5000, 10000, 20000, 40000 })
        add ("Backlog" + std::to_string (n / 1000) + "k", n, 0.0, 3, true);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // The listeners and the broadcasters belong to the message thread, which is this one.
    deviceLink = new DeviceLinkPath();
    juceBroadcaster = new JuceBroadcasterPath();

    registerPath ("DeviceLink", deviceLink);
    registerPath ("JuceBroadcaster", juceBroadcaster);

    // The benchmarks play the MIDI input thread; this thread runs the message loop meanwhile.
    std::thread midiThread ([&]
    {
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });

    juce::MessageManager::getInstance()->runDispatchLoop();
    midiThread.join();

    delete deviceLink;
    delete juceBroadcaster;
    return 0;
}
