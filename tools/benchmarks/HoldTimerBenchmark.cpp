// The real time a held pad takes to enter repeat mode: 353 calls of its hold timer, asked
// for at 1 ms, delivered by JUCE's timer thread through the message loop. The main thread
// runs the program's own message loop (runDispatchLoop); the benchmark thread touches pads
// through it and watches the pads' repeat flags (atomics the engine reads) for the moment
// they are set.
//
// Each benchmark reports, per hold:
//   time            the real time from the touch to the repeat flag (manual time)
//   calls_per_s     hold-timer calls delivered per second (353 / that time)
// Cases:
//   OnePad                  one pad held, nothing else on the message thread
//   SixteenPads             all sixteen held at once, until the last enters repeat mode
//   ControllerStream        one pad held while the device link delivers 2000 control event
//                           messages a second (pressure and position of other pads, a slider)
//   PadRepaints             one pad held while a touched pad is painted 60 times a second
//   SurfacePaints           one pad held while the whole surface is painted 30 times a second:
//                           a message thread busy for long stretches delays the calls, and
//                           JUCE's timers do not make up calls they missed
//
//   VornaSurfaceBenchmark [--benchmark_filter=...]

#include "device/MidiManager.h"
#include "surface/ButtonGrid.h"
#include "surface/Pad.h"
#include "surface/VornaGraph.h"

#include "BenchmarkSupport.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <sstream>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

using benchmarks::NoPorts;

/** Runs `f` on the message thread and waits for it. */
template <typename Function>
void onMessageThread (Function&& f)
{
    juce::WaitableEvent done;
    juce::MessageManager::callAsync ([&] { f(); done.signal(); });
    done.wait();
}

/** The surface with its device link, made and deleted on the message thread. */
struct Surface
{
    Surface()
    {
        graph.setSize (SurfaceLayout::width, SurfaceLayout::height);
        link.addActionListener (&graph);
    }

    ButtonGrid& grid() { return graph.element<SurfaceLayout::Kind::padGrid>(); }

    VornaGraph graph { nullptr };
    NoPorts ports;
    std::ostringstream console;
    MidiManager link { [] (bool) {}, ports, console };
};

Surface* surface = nullptr;

/** Touches `pads`, waits until every one repeats, releases them; returns the seconds taken. */
double hold (const std::vector<int>& pads)
{
    Clock::time_point touched;

    onMessageThread ([&]
    {
        touched = Clock::now();

        for (const auto i : pads)
            surface->grid().setPadState (i, true);
    });

    const auto repeating = [&]
    {
        for (const auto i : pads)
            if (! surface->graph.getPad (i)->getValues().getRepeat())
                return false;

        return true;
    };

    while (! repeating())
        std::this_thread::sleep_for (std::chrono::microseconds (50));

    const auto seconds = std::chrono::duration<double> (Clock::now() - touched).count();

    onMessageThread ([&]
    {
        for (const auto i : pads)
            surface->grid().setPadState (i, false);
    });

    return seconds;
}

void report (benchmark::State& state, const std::vector<int>& pads)
{
    double total = 0.0;

    for (auto _ : state)
    {
        const auto seconds = hold (pads);
        state.SetIterationTime (seconds);
        total += seconds;
    }

    state.counters["calls_per_s"] = (ButtonGrid::holdThreshold + 2) * (double) state.iterations() / total;
}

void OnePad (benchmark::State& state)      { report (state, { 5 }); }
void SixteenPads (benchmark::State& state) { report (state, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }); }

void ControllerStream (benchmark::State& state)
{
    std::atomic<bool> running { true };

    // The MIDI input thread: a finger on pad 1 and on a slider, 2000 messages a second.
    std::thread midi ([&]
    {
        const int controllers[] = { 26, 27, 28, 0, 12 };
        auto next = Clock::now();

        for (int i = 0; running; ++i)
        {
            surface->link.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, controllers[i % 5], i % 128));
            next += std::chrono::microseconds (500);
            std::this_thread::sleep_until (next);
        }
    });

    report (state, { 5 });
    running = false;
    midi.join();
}

/** Paints a component on the message thread every `intervalMs`, as a window would. */
struct Painter : public juce::Timer
{
    Painter (juce::Component& c, int intervalMs) : component (c) { startTimer (intervalMs); }
    ~Painter() override { stopTimer(); }

    void timerCallback() override
    {
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
    }

    juce::Component& component;
};

/** Holds pad 5 while `component` is painted every `intervalMs`. */
void holdWhilePainting (benchmark::State& state, juce::Component& component, int intervalMs)
{
    Painter* painter = nullptr;
    onMessageThread ([&] { painter = new Painter (component, intervalMs); });
    report (state, { 5 });
    onMessageThread ([&] { delete painter; });
}

void PadRepaints (benchmark::State& state)
{
    std::unique_ptr<Pad> pad;

    onMessageThread ([&]
    {
        pad = std::make_unique<Pad>();
        pad->setState (true);
        pad->setPressure (100.0f);
        pad->setX (30.0f);
    });

    holdWhilePainting (state, *pad, 16);
    onMessageThread ([&] { pad = nullptr; });
}

void SurfacePaints (benchmark::State& state)
{
    holdWhilePainting (state, surface->graph, 33);
}

BENCHMARK (OnePad)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (SixteenPads)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (ControllerStream)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (PadRepaints)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (SurfacePaints)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (10);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    surface = new Surface();

    // The benchmarks touch pads from their own thread; this one runs the message loop meanwhile.
    std::thread touches ([&]
    {
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });

    juce::MessageManager::getInstance()->runDispatchLoop();
    touches.join();

    delete surface;
    return 0;
}
