// The instrument live, under the controller's heaviest traffic: the Instrument in a real
// window (726 x 569, the Audio menu over the surface, as the main window shows it), linked to
// MIDI ports named like the controller's, while
//
//   - a MIDI input thread plays the controller's stream into the device link as JUCE's MIDI
//     input would: all sixteen pads held (each released for 0.1 s every 2.1 s and touched
//     again, so that every pad goes through its hold again and again) sending pressure, X and
//     Y at 100 Hz, and the eight band sliders held, sending location and pressure about every
//     30 ms: some 5,100 messages a second, spread evenly in time;
//   - an audio thread renders the output stage in real time, 512 samples at 44100 Hz a block,
//     and between blocks watches every pad's repeat flag (the atomic the engine reads) every
//     quarter of a millisecond;
//   - the main thread is the message thread: it dispatches the control events to the surface
//     and paints the window, copying the live layers that the surface's painter thread painted
//     ahead at each frame.
//
// It reports:
//   message thread        its CPU time as a share of one core, and the part of it that
//                         paints take (the painter's thread is not in it: the process's CPU is)
//   paints                paints of the window per second, and the CPU of one
//   arrival -> value set  from a message's arrival on the MIDI input thread to its element's
//                         setter having run on the message thread (p50, p99)
//   arrival -> painted    from the arrival to the end of the first paint that shows the value:
//                         the first whose frame went to the painter after the value was set,
//                         or that began after it (p50, p99)
//   holds                 every hold achieved: from a pad's touch (its note-on's arrival, and
//                         the touch handled by the surface) to its repeat flag seen set from
//                         the audio thread (min, median, max)
//   load                  the machine's 1-minute load average at start and end
//
//   live-window.sh <path to VornaLiveBenchmark> [seconds (20)]
//
// runs it under its own Xvfb with openbox (VORNA_LIVE_SECONDS sets the length; it needs an X
// display). The window paints through the program's look and feel (SurfaceRenderer); with
// VORNA_PLAIN_RENDERER in the environment, through JUCE's own renderer, to compare.

#include "app/Instrument.h"
#include "app/MenuBarObject.h"
#include "device/ControllerMap.h"
#include "device/MidiManager.h"
#include "sound/AudioEngine.h"
#include "sound/OutputStage.h"
#include "surface/VornaGraph.h"
#include "widgets/Drawing.h"
#include "widgets/SurfaceLookAndFeel.h"

#include "BenchmarkSupport.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock; // the monotonic clock, as JUCE's millisecond counter
using Nanos = std::int64_t;

Nanos nowNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now().time_since_epoch()).count();
}

double milliseconds (Nanos n) { return (double) n / 1.0e6; }

/** Runs `f` on the message thread and waits for it. */
template <typename Function>
void onMessageThread (Function&& f)
{
    juce::WaitableEvent done;
    juce::MessageManager::callAsync ([&] { f(); done.signal(); });
    done.wait();
}

double loadAverage()
{
    std::ifstream in ("/proc/loadavg");
    double load = 0.0;
    in >> load;
    return load;
}

//==============================================================================
/** One message of the controller's stream: when it is due from the start, and, for a pad's
    note-on, which pad it touches. */
struct Timed
{
    Nanos due;
    juce::MidiMessage message;
    int touchedPad = -1;
};

constexpr int numPads = 16;
constexpr Nanos msNanos = 1'000'000;
constexpr Nanos padFrame = 10 * msNanos;       // pressure, X and Y at 100 Hz
constexpr Nanos padHeld = 2000 * msNanos;
constexpr Nanos padCycle = 2100 * msNanos;      // held, then released for 0.1 s
constexpr Nanos sliderFrame = 30 * msNanos;

/** A value that moves every frame, back and forth between 0 and 127. */
int sweep (long long step, int offset)
{
    const auto v = (step * 3 + offset) % 254;
    return (int) (v < 127 ? v : 253 - v);
}

/** The whole stream for `length`, in time order. */
std::vector<Timed> controllerStream (Nanos length)
{
    std::vector<Timed> stream;
    using juce::MidiMessage;

    // The band sliders: touched at the start and held throughout.
    const int sliderNotes[] = { 0, 1, 2, 3, 6, 7, 8, 9 };

    for (int s = 0; s < 8; ++s)
    {
        const auto note = sliderNotes[s];
        const auto& control = ControllerMap::controls[(size_t) note]; // the sliders' rows are their notes
        jassert (control.note == note);
        const auto offset = s * sliderFrame / 8;

        stream.push_back ({ offset, MidiMessage::noteOn (1, note, (juce::uint8) 100) });

        for (Nanos t = offset + sliderFrame; t < length; t += sliderFrame)
        {
            const auto step = t / sliderFrame;
            stream.push_back ({ t, MidiMessage::controllerEvent (1, control.pressure, 30 + sweep (step, s * 11) / 2) });
            stream.push_back ({ t + msNanos / 5, MidiMessage::controllerEvent (1, control.location, sweep (step, s * 17)) });
        }
    }

    // The pads, each in its own slot of the frame, touched one after the other at the start.
    for (int p = 0; p < numPads; ++p)
    {
        const auto slot = p * padFrame / numPads;
        const auto pressure = ControllerMap::firstPadController + 3 * p;

        for (Nanos touch = p * padCycle / numPads + slot; touch < length; touch += padCycle)
        {
            stream.push_back ({ touch, MidiMessage::noteOn (1, ControllerMap::firstPadNote + p, (juce::uint8) 100), p });

            const auto release = std::min (touch + padHeld, length);

            for (Nanos t = touch + padFrame; t < release; t += padFrame)
            {
                const auto step = t / padFrame;
                stream.push_back ({ t, MidiMessage::controllerEvent (1, pressure, 20 + sweep (step, p * 7) * 3 / 4) });
                stream.push_back ({ t + msNanos / 10, MidiMessage::controllerEvent (1, pressure + 1, sweep (step, p * 13)) });
                stream.push_back ({ t + msNanos / 5, MidiMessage::controllerEvent (1, pressure + 2, sweep (step, p * 29 + 40)) });
            }

            if (release < length)
                stream.push_back ({ release, MidiMessage::noteOff (1, ControllerMap::firstPadNote + p) });
        }
    }

    std::stable_sort (stream.begin(), stream.end(), [] (const Timed& a, const Timed& b) { return a.due < b.due; });
    return stream;
}

//==============================================================================
/** Ports named like the controller's. The MIDI input thread plays into the input's callback
    once the device link has started it; what the link sends is counted and dropped. */
struct ControllerPorts : public MidiPorts
{
    struct In : public Input
    {
        explicit In (ControllerPorts& o) : owner (o) {}
        ~In() override { owner.started = false; }
        void start() override { owner.started = true; }
        ControllerPorts& owner;
    };

    struct Out : public Output
    {
        void sendMessageNow (const juce::MidiMessage&) override {}
    };

    juce::StringArray getInputNames() override  { return { "Vorna MIDI 1" }; }
    juce::StringArray getOutputNames() override { return { "Vorna MIDI 1" }; }

    std::unique_ptr<Input> openInput (int, juce::MidiInputCallback* c) override
    {
        callback = c;
        return std::make_unique<In> (*this);
    }

    std::unique_ptr<Output> openOutput (int) override { return std::make_unique<Out>(); }

    std::atomic<juce::MidiInputCallback*> callback { nullptr };
    std::atomic<bool> started { false };
};

//==============================================================================
/** What the message thread records: when each control event reached the surface, and
    every paint of the window. */
struct Probe : public juce::ActionListener
{
    struct Paint
    {
        Nanos taken;      // the paint shows values set before this
        Nanos start, end;
        double cpuSeconds;
    };

    explicit Probe (size_t numMessages) : valueSet (numMessages) { paints.reserve (1 << 16); }

    /** Registered after the surface: called for each control event right after the surface. */
    void actionListenerCallback (const juce::String&) override
    {
        const auto n = delivered.load (std::memory_order_relaxed);

        if (n < valueSet.size())
            valueSet[n] = nowNanos();

        delivered.store (n + 1, std::memory_order_release);
    }

    std::vector<Nanos> valueSet;
    std::atomic<size_t> delivered { 0 };

    std::vector<Paint> paints;
    bool recordingPaints = false;
};

/** The program's look and feel (or JUCE's, to compare), marking the start of each of the
    window's paints: the window asks it for a graphics context first thing. */
struct ProbeLookAndFeel : public SurfaceLookAndFeel
{
    std::unique_ptr<juce::LowLevelGraphicsContext> createGraphicsContext (const juce::Image& image, juce::Point<int> origin,
                                                                         const juce::RectangleList<int>& clip) override
    {
        paintStart = nowNanos();
        paintCpuStart = benchmarks::threadCpuSeconds();

        return plain ? juce::LookAndFeel_V4::createGraphicsContext (image, origin, clip)
                     : SurfaceLookAndFeel::createGraphicsContext (image, origin, clip);
    }

    const bool plain = std::getenv ("VORNA_PLAIN_RENDERER") != nullptr;
    Nanos paintStart = 0;
    double paintCpuStart = 0.0;
};

/** The window as the program shows it, with the probe's paint marks around each paint. */
struct Window : public juce::DocumentWindow
{
    Window (Instrument& instrument, Probe& p, ProbeLookAndFeel& l)
        : juce::DocumentWindow ("Vorna Demo Lab", Drawing::caseGrey, juce::DocumentWindow::allButtons, true),
          surface (instrument.getSurface()), probe (p), lookAndFeel (l)
    {
        setMenuBar (&instrument.getMenu(), 20);
        setContentNonOwned (&instrument.getSurface(), true);
        setUsingNativeTitleBar (true);
        centreWithSize (SurfaceLayout::width, SurfaceLayout::height + 20);
        setVisible (true);
    }

    ~Window() override
    {
        clearContentComponent();
        setMenuBar (nullptr, 0);
    }

    // The window is the top of its peer: its paintOverChildren ends every paint, also where
    // its children cover all that changed and its paint is left out.
    void paintOverChildren (juce::Graphics& g) override
    {
        juce::DocumentWindow::paintOverChildren (g);

        if (probe.recordingPaints && lookAndFeel.paintStart != 0)
        {
            // A frame whose live layers were painted ahead shows the values they had when
            // they went to the painter's thread; any other paint, those it finds.
            const auto paintedAhead = (Nanos) (surface.getLastPaintAheadTime() * 1.0e6);
            const auto taken = ! probe.paints.empty() && paintedAhead > probe.paints.back().end ? paintedAhead
                                                                                              : lookAndFeel.paintStart;
            probe.paints.push_back ({ taken, lookAndFeel.paintStart, nowNanos(),
                                      benchmarks::threadCpuSeconds() - lookAndFeel.paintCpuStart });
        }

        lookAndFeel.paintStart = 0;
    }

    VornaGraph& surface;
    Probe& probe;
    ProbeLookAndFeel& lookAndFeel;
};

//==============================================================================
/** Renders the output stage in real time and watches the pads' repeat flags between blocks. */
struct AudioThread
{
    struct Rise
    {
        int pad;
        Nanos at;
    };

    explicit AudioThread (Instrument& i) : instrument (i) { rises.resize (1 << 14); }

    void start()
    {
        thread = std::thread ([this] { run(); });
    }

    void stop()
    {
        running = false;
        thread.join();
    }

    void run()
    {
        constexpr int blockSize = 512;
        const auto blockNanos = (Nanos) std::llround (1.0e9 * blockSize / 44100.0);
        constexpr Nanos pollNanos = 250'000;

        juce::AudioBuffer<float> block (2, blockSize);
        auto& engine = instrument.getEngine();
        std::array<bool, numPads> was {};
        auto nextBlock = nowNanos();

        while (running)
        {
            const auto now = nowNanos();

            for (int p = 0; p < numPads; ++p)
            {
                const auto repeat = engine.getPadValues ((int) p) != nullptr && engine.getPadValues ((int) p)->getRepeat();

                if (repeat && ! was[(size_t) p])
                {
                    const auto n = numRises.load (std::memory_order_relaxed);

                    if (n < rises.size())
                    {
                        rises[n] = { p, now };
                        numRises.store (n + 1, std::memory_order_release);
                    }
                }

                was[(size_t) p] = repeat;
            }

            if (now >= nextBlock)
            {
                instrument.getOutput().render (block.getArrayOfWritePointers(), 2, blockSize);
                nextBlock += blockNanos;
            }

            std::this_thread::sleep_for (std::chrono::nanoseconds (std::min (pollNanos, std::max<Nanos> (0, nextBlock - nowNanos()))));
        }
    }

    Instrument& instrument;
    std::vector<Rise> rises;
    std::atomic<size_t> numRises { 0 };
    std::atomic<bool> running { true };
    std::thread thread;
};

//==============================================================================
/** Everything the run needs, made and deleted on the message thread. */
struct Live
{
    explicit Live (size_t numMessages) : probe (numMessages)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); // as the program does

        instrument.linkDevice (ports, console);
        instrument.getDeviceLink()->addActionListener (&probe);
        instrument.getOutput().prepare (44100.0, 512, 2);
        window = std::make_unique<Window> (instrument, probe, lookAndFeel);
        instrument.startPeriodicWork();
    }

    ~Live()
    {
        window = nullptr;
        instrument.getDeviceLink()->removeActionListener (&probe);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    ProbeLookAndFeel lookAndFeel;
    ControllerPorts ports;
    std::ostringstream console;
    Instrument instrument { juce::File (VORNA_BUILT_SAMPLE_SET) };
    Probe probe;
    std::unique_ptr<Window> window;
};

struct Percentiles
{
    explicit Percentiles (std::vector<double> v) : values (std::move (v)) { std::sort (values.begin(), values.end()); }

    double at (double p) const
    {
        return values.empty() ? std::nan ("") : values[(size_t) std::floor (p * (double) (values.size() - 1))];
    }

    std::vector<double> values;
};

int secondsToRun()
{
    const auto* env = std::getenv ("VORNA_LIVE_SECONDS");
    return env != nullptr ? juce::jmax (1, std::atoi (env)) : 20;
}

void LiveWindow (benchmark::State& state)
{
    const auto length = (Nanos) secondsToRun() * 1000 * msNanos;
    const auto stream = controllerStream (length);
    Live* live = nullptr;

    onMessageThread ([&] { live = new Live (stream.size()); });

    // The port watch opens the controller's ports within its first ticks; the window settles.
    while (! live->ports.started)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    std::this_thread::sleep_for (std::chrono::seconds (1));

    std::vector<Nanos> arrival (stream.size());
    AudioThread audio (live->instrument);
    const auto loadBefore = loadAverage();
    double messageCpuStart = 0.0, messageCpuEnd = 0.0;
    const auto processCpuStart = std::clock();

    for (auto _ : state)
    {
        onMessageThread ([&] { live->probe.recordingPaints = true; messageCpuStart = benchmarks::threadCpuSeconds(); });
        audio.start();

        // The MIDI input thread: each message at its time, or at once when the thread is late.
        const auto start = nowNanos();
        auto* input = live->ports.callback.load();

        for (size_t i = 0; i < stream.size(); ++i)
        {
            const auto wait = start + stream[i].due - nowNanos();

            if (wait > 0)
                std::this_thread::sleep_for (std::chrono::nanoseconds (wait));

            arrival[i] = nowNanos();
            input->handleIncomingMidiMessage (nullptr, stream[i].message);
        }

        // Every message delivered, and the last of them painted.
        while (live->probe.delivered.load (std::memory_order_acquire) < stream.size())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        const auto end = nowNanos();
        onMessageThread ([&] { live->probe.recordingPaints = false; messageCpuEnd = benchmarks::threadCpuSeconds(); });
        audio.stop();

        state.SetIterationTime ((double) (end - start) / 1.0e9);
    }

    const auto processCpu = (double) (std::clock() - processCpuStart) / CLOCKS_PER_SEC;
    const auto loadAfter = loadAverage();
    const auto seconds = state.iterations() > 0 ? (double) (arrival.back() - arrival.front()) / 1.0e9 + 0.2 : 1.0;

    // Each message against the first paint that took the values after its value was set.
    const auto& probe = live->probe;
    std::vector<double> toSet, toPainted;
    double paintCpu = 0.0;

    std::vector<double> gaps;

    for (size_t i = 0; i < probe.paints.size(); ++i)
    {
        if (i > 0)
            gaps.push_back (milliseconds (probe.paints[i].start - probe.paints[i - 1].start));

        paintCpu += probe.paints[i].cpuSeconds;
    }

    for (size_t i = 0; i < stream.size(); ++i)
    {
        toSet.push_back (milliseconds (probe.valueSet[i] - arrival[i]));

        const auto painted = std::lower_bound (probe.paints.begin(), probe.paints.end(), probe.valueSet[i],
                                               [] (const Probe::Paint& p, Nanos t) { return p.taken < t; });

        if (painted != probe.paints.end())
            toPainted.push_back (milliseconds (painted->end - arrival[i]));
    }

    // Each rise of a repeat flag against the pad's last touch before it.
    std::vector<double> holdsFromArrival, holdsFromTouch;
    size_t touches = 0;

    for (const auto& t : stream)
        touches += t.touchedPad >= 0 ? 1 : 0;

    for (size_t r = 0; r < audio.numRises.load(); ++r)
    {
        const auto& rise = audio.rises[r];

        for (auto i = stream.size(); i-- > 0;)
        {
            if (stream[i].touchedPad == rise.pad && arrival[i] <= rise.at)
            {
                holdsFromArrival.push_back (milliseconds (rise.at - arrival[i]));
                holdsFromTouch.push_back (milliseconds (rise.at - probe.valueSet[i]));
                break;
            }
        }
    }

    const Percentiles set (toSet), painted (toPainted), holdA (holdsFromArrival), holdT (holdsFromTouch), gap (gaps);
    const auto cpuShare = 100.0 * (messageCpuEnd - messageCpuStart) / seconds;
    const auto paintShare = 100.0 * paintCpu / seconds;

    auto& c = state.counters;
    c["msgs_per_s"] = (double) stream.size() / seconds;
    c["msg_thread_pct"] = cpuShare;
    c["painting_pct"] = paintShare;
    c["paints_per_s"] = (double) probe.paints.size() / seconds;
    c["paint_gap_p99_ms"] = gap.at (0.99);
    c["set_p50_ms"] = set.at (0.5);
    c["set_p99_ms"] = set.at (0.99);
    c["painted_p50_ms"] = painted.at (0.5);
    c["painted_p99_ms"] = painted.at (0.99);
    c["holds"] = (double) holdA.values.size();
    c["hold_min_ms"] = holdA.at (0.0);
    c["hold_median_ms"] = holdA.at (0.5);
    c["hold_max_ms"] = holdA.at (1.0);

    char report[2048];
    std::snprintf (report, sizeof (report),
        "live window, %.1f s, %zu messages (%.0f a second), load %.2f at start, %.2f at end\n"
        "  message thread   %.1f%% of a core, painting %.1f%% (process %.1f%%)\n"
        "  paints           %.1f a second, %.2f ms of CPU each; from one to the next p50 %.1f, p99 %.1f, max %.1f ms\n"
        "  arrival -> set   p50 %.2f ms, p99 %.2f ms (max %.1f ms)\n"
        "  arrival -> paint p50 %.2f ms, p99 %.2f ms (max %.1f ms)\n"
        "  holds            %zu of %zu touches; from the note-on's arrival: min %.1f, median %.1f, max %.1f ms;\n"
        "                   from the touch handled: min %.1f, median %.1f, max %.1f ms\n",
        seconds, stream.size(), (double) stream.size() / seconds, loadBefore, loadAfter,
        cpuShare, paintShare, 100.0 * processCpu / seconds,
        (double) probe.paints.size() / seconds, probe.paints.empty() ? 0.0 : 1000.0 * paintCpu / (double) probe.paints.size(),
        gap.at (0.5), gap.at (0.99), gap.at (1.0),
        set.at (0.5), set.at (0.99), set.at (1.0),
        painted.at (0.5), painted.at (0.99), painted.at (1.0),
        holdA.values.size(), touches, holdA.at (0.0), holdA.at (0.5), holdA.at (1.0),
        holdT.at (0.0), holdT.at (0.5), holdT.at (1.0));
    std::cerr << report;

    onMessageThread ([&] { delete live; });
}

BENCHMARK (LiveWindow)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // The benchmark plays the controller from its own thread; this one is the message thread.
    std::thread player ([&]
    {
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });

    juce::MessageManager::getInstance()->runDispatchLoop();
    player.join();
    return 0;
}
