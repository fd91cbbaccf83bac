// The program's three threads at once, wired as the main window wires them (without the
// window): the MIDI input thread floods the device link through fake ports, the message
// thread runs the port watch, the level feedback and whatever timers and control event
// dispatch the surface has, and the audio thread renders both sound sources. Meanwhile the
// controller is plugged and unplugged. Under ThreadSanitizer (a leg of .ci/run) any data race
// fails the run; in every build the test checks what a race would break.
//
// The surface gets the control event messages through VornaGraph::actionListenerCallback,
// whatever that does: as the surface's dispatch grows, this test drives it.
//
// VORNA_STRESS_SECONDS sets how long the stress runs (2 s by default).

#include "device/FakeMidiPorts.h"
#include "device/ControllerMap.h"
#include "device/MidiManager.h"
#include "helpers/MessageLoop.h"
#include "sound/AudioEngine.h"
#include "sound/Sampler.h"
#include "surface/Pad.h"
#include "surface/VornaGraph.h"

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
    The program's objects wired as the main window wires them, on the built sample set and
    fake MIDI ports, with the prompt's state checked on every tick of the port watch
    against the ports the fake lists at that moment.
*/
struct Program
{
    Program()
    {
        sampler.setMuteFlag (&muted);
        engine.setMuteFlag (&muted);
        engine.setSamplerFilter (&samplerFilter);
        graph.setLongSliderSampler (&sampler);

        manager.addActionListener (&graph);
        manager.addActionListener (&counter);
        manager.sampler = &sampler;

        for (int i = 0; i < 16; ++i)
            engine.pads[(size_t) i] = &graph.getPad (i)->getValues();

        engine.prepareToPlay (512, 44100.0);
        samplerFilter.prepareToPlay (512, 44100.0);
        ports.inputs = ports.outputs = { through };
    }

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

    void checkPrompt (bool connected)
    {
        ++ticks;

        if (connected != controllerListed)
            ++promptWrong;
    }

    juce::File set { VORNA_BUILT_SAMPLE_SET };
    FakeMidiPorts ports;
    std::ostringstream console;
    MuteFlag muted { false };
    Sampler& sampler { *new Sampler (set) };
    juce::IIRFilterAudioSource samplerFilter { &sampler, true }; // owns the sampler
    AudioEngine engine { set };
    VornaGraph graph { &engine };
    Counter counter;

    bool controllerListed = false;
    int ticks = 0, promptWrong = 0;

    // The device link goes first, before the surface it sends to.
    MidiManager manager { &engine, [this] (bool connected) { checkPrompt (connected); }, ports, console };
};

/** The MIDI input thread: delivers the traffic through the fake ports, `perSecond` messages a
    second in bursts of 32 (0: as fast as the message thread takes them), and counts the
    control event messages that reached the device link. */
class MidiThread
{
public:
    MidiThread (Program& p, double perSecond) : program (p), thread ([this, perSecond] { run (perSecond); }) {}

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
    void run (double perSecond)
    {
        const auto traffic = controllerTraffic();
        const auto start = juce::Time::getMillisecondCounterHiRes();

        for (size_t i = 0; running; ++i)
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

/** The audio thread: renders both sources in blocks of 512 until stopped, as fast as it
    can, and counts blocks that are not finite or out of all proportion. */
class AudioThread
{
public:
    explicit AudioThread (Program& p) : program (p), thread ([this] { run(); }) {}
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
        juce::AudioBuffer<float> engineOut (2, 512), loopOut (2, 512);

        while (running)
        {
            program.engine.getNextAudioBlock (juce::AudioSourceChannelInfo (engineOut));
            program.samplerFilter.getNextAudioBlock (juce::AudioSourceChannelInfo (loopOut));

            const auto magnitude = juce::jmax (engineOut.getMagnitude (0, 512), loopOut.getMagnitude (0, 512));

            if (! (magnitude < 1000.0f))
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
    program.manager.startTimer (0, 100); // port watch
    program.manager.startTimer (1, 100); // level feedback

    AudioThread audio (program);
    MidiThread midi (program, 0.0);

    // The message thread: the timers and the dispatch, while the controller comes and goes
    // and other devices are plugged in beside it.
    const auto seconds = stressSeconds();
    const auto end = juce::Time::getMillisecondCounterHiRes() + 1000.0 * seconds;

    for (int step = 0; juce::Time::getMillisecondCounterHiRes() < end; ++step)
    {
        if (step % 6 == 0)
            program.plug (step % 12 == 0);
        else if (step % 6 == 3)
            program.toggleOtherDevice();

        dispatchFor (150);
        program.console.str ({});
        program.ports.clearRecords();
    }

    midi.stop();
    audio.stop();
    program.manager.stopTimer (0);
    program.manager.stopTimer (1);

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

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        // Plugged in, a few ticks connected (some with another device plugged beside it),
        // then unplugged: the prompt must be right on every tick.
        program.plug (true);
        program.manager.timerCallback (0);
        program.manager.timerCallback (1);

        if (cycle % 10 == 0)
        {
            program.toggleOtherDevice();
            program.manager.timerCallback (0);
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        program.manager.timerCallback (0);
        program.manager.timerCallback (1);

        program.plug (false);
        program.manager.timerCallback (0);
        program.manager.timerCallback (1);

        if (cycle % 10 == 0)
        {
            program.toggleOtherDevice();
            program.manager.timerCallback (0);
        }

        // What the fake ports and the console keep for inspection is the test's, not the program's.
        program.console.str ({});
        program.ports.clearRecords();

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
