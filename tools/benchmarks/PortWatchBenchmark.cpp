// One tick of the port watch's port lists, as the device link asks for them ten times a
// second: both lists through JuceMidiPorts, beside both lists straight from JUCE, which
// opens and closes an ALSA sequencer client for each while no port of ours is open.
//
// Counters:
//   juce_lists_per_tick   lists JUCE was asked for per tick (2 when every tick lists afresh)
//   cpu_share_at_10Hz_pct the share of one core that ten ticks a second cost
//
// Where the machine has no ALSA sequencer both sides fail fast; the difference shows on a
// machine that has one.
//
//   VornaPortWatchBenchmark [--benchmark_filter=...]

#include "device/JuceMidiPorts.h"

#include "BenchmarkSupport.h"

#include <benchmark/benchmark.h>


namespace
{
using benchmarks::threadCpuSeconds;

void setCounters (benchmark::State& state, double cpuSeconds, double listsPerTick)
{
    state.counters["juce_lists_per_tick"] = listsPerTick;
    // Ten ticks a second: CPU seconds per tick x 10 x 100 %.
    state.counters["cpu_share_at_10Hz_pct"] = cpuSeconds / (double) state.iterations() * 10.0 * 100.0;
}

void JuceListsEveryTick (benchmark::State& state)
{
    const auto cpuBefore = threadCpuSeconds();

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (juce::MidiInput::getAvailableDevices());
        benchmark::DoNotOptimize (juce::MidiOutput::getAvailableDevices());
    }

    setCounters (state, threadCpuSeconds() - cpuBefore, 2.0);
}

void ThroughJuceMidiPorts (benchmark::State& state)
{
    JuceMidiPorts ports;
    ports.getInputNames();
    ports.getOutputNames();
    const auto before = ports.getNumListings();
    const auto cpuBefore = threadCpuSeconds();

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (ports.getInputNames());
        benchmark::DoNotOptimize (ports.getOutputNames());
    }

    setCounters (state, threadCpuSeconds() - cpuBefore, (double) (ports.getNumListings() - before) / (double) state.iterations());
}

BENCHMARK (JuceListsEveryTick)->Unit (benchmark::kMicrosecond)->MinTime (2.0);
BENCHMARK (ThroughJuceMidiPorts)->Unit (benchmark::kMicrosecond)->MinTime (2.0);
} // namespace

BENCHMARK_MAIN();
