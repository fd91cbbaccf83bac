// How long the generator takes to make and encode the set, which every clean build and
// every CI run pays, and how much of it the recorded kits take (reading their WAV files
// included: each iteration starts from a fresh kit library). Run on demand:
//
//   <build>/tools/samplegen/SampleGenBenchmark

#include "SampleSetPlan.h"
#include "WavWriter.h"

#include <benchmark/benchmark.h>

namespace
{
using samplegen::Sound;

template <typename Wanted>
void render (benchmark::State& state, Wanted wanted)
{
    for (auto _ : state)
    {
        const samplegen::DrumKits kits (samplegen::DrumKits::defaultFolder());

        for (auto& item : samplegen::SampleSetPlan::items())
            if (wanted (item))
                benchmark::DoNotOptimize (samplegen::WavWriter::encode (item, samplegen::SampleSetPlan::render (item, kits)));
    }
}

void wholeSet (benchmark::State& state)     { render (state, [] (auto&) { return true; }); }
void recordedBanks (benchmark::State& state) { render (state, [] (auto& item) { return item.sound == Sound::recorded; }); }
void loop (benchmark::State& state)         { render (state, [] (auto& item) { return item.sound == Sound::groove; }); }
void synthesised (benchmark::State& state)
{
    render (state, [] (auto& item) { return item.sound != Sound::recorded && item.sound != Sound::groove; });
}
} // namespace

BENCHMARK (wholeSet)->Unit (benchmark::kMillisecond);
BENCHMARK (recordedBanks)->Unit (benchmark::kMillisecond);
BENCHMARK (loop)->Unit (benchmark::kMillisecond);
BENCHMARK (synthesised)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
