// The program's three threads at once, on the program's own objects (Instrument, as the main
// window builds them, without the window and the audio device): the MIDI input thread floods
// the device link through fake ports, the message thread runs the port watch, the level
// feedback and whatever timers and control event dispatch the surface has, and the audio
// thread renders the output stage (both sources, summed and limited). Meanwhile the
// controller is plugged and unplugged. Under ThreadSanitizer (a leg of .ci/run) any data race
// fails the run; in every build the test checks what a race would break.
//
// The surface gets the control event messages through VornaGraph::actionListenerCallback,
// whatever that does: as the surface's dispatch grows, this test drives it.
//
// VORNA_STRESS_SECONDS sets how long the stress runs (2 s by default).

#include "app/Instrument.h"
#include "app/PluginMessage.h"
#include "device/ControllerMap.h"
#include "helpers/FakeMidiPorts.h"
#include "device/MidiManager.h"
#include "helpers/MessageLoop.h"
#include "sound/OutputStage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <malloc.h>
#include <sstream>
#include <thread>

namespace
{
const juce::String through ("Midi Through Port-0");
const juce::String vorna ("Vorna MIDI 1");
const juce::String synth ("USB Synth MIDI 1");

double stressSeconds()
{
    const auto text = juce::SystemStats::getEnvironmentVariable ("VORNA_STRESS_SECONDS", "2");
    return juce::jlimit (0.1, 600.0, text.getDoubleValue());
}

/** What a hand on the controller sends: pad notes with their pressure and position, every
    named control, the preset report, and messages of no control at all. */
std::vector<juce::MidiMessage> controllerTraffic()
{
    const juce::uint8 report[] = { 0x7E, 0x00, 0x06, 0x03, 0x00, 0x66, 0x2B, 0x1E,
                                   0x00, 0x00, 0x00, 0x18, 0x12, 0x00, 0x01 };
    std::vector<juce::MidiMessage> traffic;

    for (int i = 0; i < 4096; ++i)
    {
        const int pad = (i / 8) % 16;
        const int value = (i * 37) % 128;
        const auto& control = ControllerMap::controls[(size_t) (i / 8) % ControllerMap::controls.size()];

        switch (i % 8)
        {
            case 0:  traffic.push_back (juce::MidiMessage::noteOn (1, 36 + pad, (juce::uint8) 100)); break;
            case 1:  traffic.push_back (juce::MidiMessage::controllerEvent (1, 23 + 3 * pad, value)); break;
            case 2:  traffic.push_back (juce::MidiMessage::controllerEvent (1, 24 + 3 * pad, value)); break;
            case 3:  traffic.push_back (juce::MidiMessage::controllerEvent (1, 25 + 3 * pad, value)); break;
            case 4:  traffic.push_back (juce::MidiMessage::noteOn (1, control.note, (juce::uint8) 90)); break;
            case 5:  traffic.push_back (juce::MidiMessage::controllerEvent (1, control.pressure, value)); break;
            case 6:  traffic.push_back (i % 64 == 6 ? juce::MidiMessage::createSysExMessage (report, (int) sizeof (report))
                                                    : juce::MidiMessage::pitchWheel (1, value * 128)); break;
            default: traffic.push_back (i % 16 == 7 ? juce::MidiMessage::noteOff (1, 36 + pad)
                                                    : juce::MidiMessage::noteOff (1, control.note)); break;
        }
    }

    return traffic;
}

/** Counts the control event messages as a second listener beside the surface. */
struct Counter : public juce::ActionListener
{
    void actionListenerCallback (const juce::String&) override { ++received; }
    std::atomic<long> received { 0 };
};

//==============================================================================
/**
    The program's objects, linked to fake MIDI ports, with a tick of the port watch that
    checks the plug-in prompt against the ports the fake lists at that moment.
*/
struct Program
{
    Program()
    {
        instrument.linkDevice (ports, console);
        link().addActionListener (&counter);
        ports.inputs = ports.outputs = { through };
    }

    MidiManager& link() const { return *instrument.getDeviceLink(); }

    /** The controller's ports appear, or go, on both sides (message thread). Every change of
        the lists here changes their length, which is what the port watch looks at. */
    void plug (bool in)
    {
        if (in == controllerListed)
            return;

        if (in)
        {
            ports.inputs.add (vorna);
            ports.outputs.add (vorna);
        }
        else
        {
            ports.inputs.removeString (vorna);
            ports.outputs.removeString (vorna);
        }

        controllerListed = in;
    }

    /** Another device comes or goes, which rescans and reopens the controller's ports. */
    void toggleOtherDevice()
    {
        if (ports.inputs.contains (synth))
        {
            ports.inputs.removeString (synth);
            ports.outputs.removeString (synth);
        }
        else
        {
            ports.inputs.insert (0, synth);
            ports.outputs.insert (0, synth);
        }
    }

    /** One tick of the port watch, as its timer runs it; then the prompt must show exactly
        while the controller is not listed. */
    void tick()
    {
        link().timerCallback (Instrument::portWatchTimer);
        ++ticks;

        if (instrument.getPrompt().isVisible() == controllerListed)
            ++promptWrong;
    }

    /** What the fake ports and the console keep for inspection is the test's, not the program's. */
    void forgetRecords()
    {
        console.str ({});
        ports.clearRecords();
    }

    FakeMidiPorts ports; // outlives the device link
    std::ostringstream console;
    Instrument instrument { juce::File (VORNA_BUILT_SAMPLE_SET) };
    Counter counter;

    bool controllerListed = false;
    int ticks = 0, promptWrong = 0;
};

/** The MIDI input thread: delivers the traffic through the fake ports, `perSecond` messages a
    second in bursts of 32 (0: as fast as the message thread takes them), and counts the
    control event messages that reached the device link. It stops after `seconds` (0: when
    told to).

    A flood needs its own end: JUCE's message loop on Linux works through its queue until the
    queue is empty, so while messages keep arriving as fast as they are dispatched, the loop
    never looks at the clock and a test's dispatchFor would not return. */
class MidiThread
{
public:
    MidiThread (Program& p, double perSecond, double seconds = 0.0)
        : program (p), thread ([this, perSecond, seconds] { run (perSecond, seconds); }) {}

    ~MidiThread() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    std::atomic<long> textsDelivered { 0 };
    std::atomic<long> messagesSent { 0 };

private:
    void run (double perSecond, double seconds)
    {
        const auto traffic = controllerTraffic();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto timeIsUp = [&] { return seconds > 0.0 && juce::Time::getMillisecondCounterHiRes() - start >= 1000.0 * seconds; };

        for (size_t i = 0; running && ! timeIsUp(); ++i)
        {
            const auto& message = traffic[i % traffic.size()];

            if (program.ports.deliver (message) > 0 && ControllerMap::toControlEvent (message).isNotEmpty())
                ++textsDelivered;

            ++messagesSent;

            if (i % 32 != 31)
                continue;

            if (perSecond > 0.0)
            {
                const auto due = start + 1000.0 * (double) (i + 1) / perSecond;
                juce::Thread::sleep (juce::jmax (0, (int) (due - juce::Time::getMillisecondCounterHiRes())));
            }

            // A flood, but one the message thread can work through: at most 20000 waiting.
            while (running && textsDelivered - program.counter.received > 20000)
                juce::Thread::sleep (1);
        }
    }

    Program& program;
    std::atomic<bool> running { true };
    std::thread thread;
};

/** The audio thread: renders the output stage in blocks of 512 until stopped, as fast as it
    can, and counts blocks beyond full scale (which the limiter must prevent) or not finite. */
class AudioThread
{
public:
    explicit AudioThread (Program& p) : program (p)
    {
        program.instrument.getOutput().prepare (44100.0, 512);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    std::atomic<long> blocks { 0 }, brokenBlocks { 0 };
    std::atomic<float> loudest { 0.0f };

private:
    void run()
    {
        juce::AudioBuffer<float> out (2, 512);

        while (running)
        {
            program.instrument.getOutput().render (out.getArrayOfWritePointers(), 2, 512);
            const auto magnitude = out.getMagnitude (0, 512);

            if (! (magnitude <= 1.0f))
                ++brokenBlocks;

            loudest = juce::jmax (loudest.load(), magnitude);
            ++blocks;
        }
    }

    Program& program;
    std::atomic<bool> running { true };
    std::thread thread;
};

/** Bytes the C heap has handed out and not had back. */
size_t heapInUse()
{
    return mallinfo2().uordblks;
}

bool underSanitizer()
{
   #if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
   #else
    return false;
   #endif
}
} // namespace

//==============================================================================
TEST (Stress, MidiMessageAndAudioThreadsTogether)
{
    Program program;
    program.link().startTimer (Instrument::levelFeedbackTimer, Instrument::deviceTimerInterval);

    const auto seconds = stressSeconds();
    AudioThread audio (program);
    MidiThread midi (program, 0.0, seconds);

    // The message thread: the port watch every 100 ms while the controller comes and goes
    // and other devices are plugged in beside it, the level feedback's timer and whatever
    // the surface's elements run, and the dispatch of control event messages.
    struct PortWatch : public juce::Timer
    {
        explicit PortWatch (Program& p) : program (p) { startTimer (Instrument::deviceTimerInterval); }
        ~PortWatch() override { stopTimer(); }

        void timerCallback() override
        {
            if (step % 4 == 0)
                program.plug (step % 8 == 0);
            else if (step % 4 == 2)
                program.toggleOtherDevice();

            program.tick();
            program.forgetRecords();
            ++step;
        }

        Program& program;
        int step = 0;
    };

    {
        PortWatch portWatch (program);
        dispatchFor ((int) (seconds * 1000.0));
    }

    midi.stop();
    audio.stop();
    program.link().stopTimer (Instrument::levelFeedbackTimer);

    // Every control event message that reached the device link reaches the listeners.
    EXPECT_TRUE (dispatchUntil ([&] { return program.counter.received == midi.textsDelivered; }, 30000))
        << program.counter.received << " of " << midi.textsDelivered;

    EXPECT_GT (midi.textsDelivered.load(), 1000);
    EXPECT_EQ (program.promptWrong, 0) << "of " << program.ticks << " ticks";
    EXPECT_GE (program.ticks, (int) (seconds * 10.0) / 2);
    EXPECT_GT (audio.blocks.load(), 0);
    EXPECT_EQ (audio.brokenBlocks.load(), 0);
    EXPECT_GT (audio.loudest.load(), 0.0f) << "the loop sounds";
}

TEST (Stress, PlugAndUnplugCyclesKeepThePromptRightAndMemorySteady)
{
    Program program;

    // The controller's own rate while played: pads and sliders, 3000 messages a second.
    MidiThread midi (program, 3000.0);
    AudioThread audio (program);

    constexpr int cycles = 1000;
    constexpr int settled = 100;
    size_t heapAfterSettling = 0;
    auto& link = program.link();

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        // Plugged in, a few ticks connected (some with another device plugged beside it),
        // then unplugged: the prompt must be right on every tick.
        program.plug (true);
        program.tick();
        link.timerCallback (Instrument::levelFeedbackTimer);

        if (cycle % 10 == 0)
        {
            program.toggleOtherDevice();
            program.tick();
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        program.tick();
        link.timerCallback (Instrument::levelFeedbackTimer);

        program.plug (false);
        program.tick();
        link.timerCallback (Instrument::levelFeedbackTimer);

        if (cycle % 10 == 0)
        {
            program.toggleOtherDevice();
            program.tick();
        }

        program.forgetRecords();

        if (cycle == settled)
        {
            ASSERT_TRUE (dispatchUntil ([&] { return program.counter.received == midi.textsDelivered; }));
            heapAfterSettling = heapInUse();
        }
    }

    midi.stop();
    audio.stop();
    EXPECT_TRUE (dispatchUntil ([&] { return program.counter.received == midi.textsDelivered; }, 30000));

    EXPECT_EQ (program.promptWrong, 0) << "of " << program.ticks << " ticks";
    EXPECT_EQ (program.ticks, cycles * 3 + cycles / 10 * 2);
    EXPECT_GT (midi.textsDelivered.load(), 0);
    EXPECT_EQ (audio.brokenBlocks.load(), 0);

    // Sanitizers bring allocators of their own (and LeakSanitizer checks leaks at exit).
    if (! underSanitizer())
    {
        const auto grown = (double) heapInUse() - (double) heapAfterSettling;
        EXPECT_LT (grown, 256.0 * 1024.0) << "bytes the heap grew over " << cycles - settled << " cycles";
        RecordProperty ("heap_growth_bytes", juce::String (grown).toStdString());
    }
}
