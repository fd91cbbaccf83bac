// How long the generator takes to synthesise and encode the set, which every clean
// build and every CI run pays. Run on demand:
//
//   <build>/tools/samplegen/SampleGenBenchmark

#include "SampleSetPlan.h"
#include "WavWriter.h"

#include <benchmark/benchmark.h>

namespace
{
void wholeSet (benchmark::State& state)
{
    for (auto _ : state)
        for (auto& item : samplegen::SampleSetPlan::items())
            benchmark::DoNotOptimize (samplegen::WavWriter::encode (item, samplegen::SampleSetPlan::render (item)));
}

void loop (benchmark::State& state)
{
    const auto& item = samplegen::SampleSetPlan::items().back();

    for (auto _ : state)
        benchmark::DoNotOptimize (samplegen::SampleSetPlan::render (item));
}
} // namespace

BENCHMARK (wholeSet)->Unit (benchmark::kMillisecond);
BENCHMARK (loop)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
