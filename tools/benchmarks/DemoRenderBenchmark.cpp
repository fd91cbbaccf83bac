// The offline renderer on the demo performance (examples/demo-performance.mid), as
// vorna-render runs it, with its outputs written to memory rather than to disk:
//   Load                     building the Instrument (the whole sample set) and linking it
//   DemoSound                load and render, the WAV only
//   DemoSoundAndPictures     load and render, the WAV and a picture every 40 ms (PNG, as
//                            vorna-render encodes them), as for a video at 25 frames a second
// Counters:
//   times_real_time          seconds of performance rendered per second of wall time
//   times_real_time_cpu      seconds of performance rendered per second of the rendering
//                            thread's CPU time (steadier than wall time on a busy machine)
//   pictures                 pictures taken per render
//
//   VornaDemoRenderBenchmark [--benchmark_filter=...]

#include "offline/OfflineRenderer.h"
#include "performance/PerformanceFile.h"
#include "tools/render/FloatWavWriter.h"
#include "tools/render/PictureEncoder.h"

#include "BenchmarkSupport.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
const juce::File sampleSet { VORNA_BUILT_SAMPLE_SET };

const PerformanceFile& demo()
{
    static const PerformanceFile file = []
    {
        PerformanceFile f;
        const auto read = PerformanceFile::read (juce::File (VORNA_DEMO_PERFORMANCE), f);
        jassert (read.wasOk());
        juce::ignoreUnused (read);
        return f;
    }();

    return file;
}

void Load (benchmark::State& state)
{
    for (auto _ : state)
    {
        OfflineRenderer renderer (sampleSet, demo());
        benchmark::DoNotOptimize (&renderer);
    }
}

void renderDemo (benchmark::State& state, bool withPictures)
{
    std::vector<RenderTime::Time> pictureTimes;

    if (withPictures)
        for (RenderTime::Time t = 0; t <= demo().length; t += 40 * RenderTime::perMillisecond)
            pictureTimes.push_back (t);

    double cpuSeconds = 0.0;

    for (auto _ : state)
    {
        const auto cpuStart = benchmarks::threadCpuSeconds();
        OfflineRenderer renderer (sampleSet, demo());
        juce::MemoryOutputStream wavBytes;
        FloatWavWriter wav (wavBytes, BeatGrid::sampleRate, OfflineRenderer::numChannels);

        OfflineRenderer::Sinks sinks;
        sinks.audio = [&] (const juce::AudioBuffer<float>& block, int start, int n) { return wav.write (block, start, n); };
        PictureEncoder pictures;
        sinks.snapshot = [&pictures] (RenderTime::Time, const juce::Image& image)
        {
            return ! pictures.encode (image).isEmpty();
        };

        renderer.run (pictureTimes, sinks);
        wav.finish();
        benchmark::DoNotOptimize (wavBytes.getData());
        cpuSeconds += benchmarks::threadCpuSeconds() - cpuStart;
    }

    const auto performed = RenderTime::toSeconds (demo().length) * (double) state.iterations();
    state.counters["times_real_time"] = benchmark::Counter (performed, benchmark::Counter::kIsRate);
    state.counters["times_real_time_cpu"] = performed / cpuSeconds;
    state.counters["pictures"] = (double) pictureTimes.size();
}

void DemoSound (benchmark::State& state)            { renderDemo (state, false); }
void DemoSoundAndPictures (benchmark::State& state) { renderDemo (state, true); }
} // namespace

BENCHMARK (Load)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (DemoSound)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (3);
BENCHMARK (DemoSoundAndPictures)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (2);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
