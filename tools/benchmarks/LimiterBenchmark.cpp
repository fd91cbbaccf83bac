// The output limiter's cost on the audio thread: CPU seconds per second of stereo audio at
// 44100 Hz (the counter cpu_per_audio_s; 0.001 means a thousandth of one core), for a
// signal it leaves alone and for one it limits all the time, at a few block sizes. Run on
// demand from the benchmark tree:
//
//   <build-bench>/tools/benchmarks/VornaLimiterBenchmark_artefacts/RelWithDebInfo/VornaLimiterBenchmark

#include "sound/OutputLimiter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double rate = 44100.0;

void limit (benchmark::State& state, float level)
{
    const auto blockSize = (int) state.range (0);
    OutputLimiter limiter;
    limiter.prepare (rate, blockSize);

    // Two seconds of a drum-like signal (a decaying low tone on every beat) over a steady
    // chord, scaled to `level`; taken block by block, round and round.
    const int length = 2 * (int) rate;
    juce::AudioBuffer<float> source (2, length), block (2, blockSize);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
        {
            const auto t = (i % 27136) / rate;
            const auto hit = std::exp (-t / 0.08) * std::sin (6.2832 * 60.0 * t);
            const auto chord = 0.3 * (std::sin (6.2832 * 220.0 * i / rate) + std::sin (6.2832 * (277.2 + c) * i / rate));
            source.setSample (c, i, level * (float) (0.6 * hit + chord));
        }

    int at = 0;

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, source, c, at, blockSize);

        limiter.process (block, 0, blockSize);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        at = (at + blockSize) % (length - blockSize);
    }

    state.counters["cpu_per_audio_s"] = benchmark::Counter ((double) blockSize / rate,
                                                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void untouched (benchmark::State& state) { limit (state, 0.5f); }   // peaks below -1 dBFS
void limiting (benchmark::State& state)  { limit (state, 4.0f); }   // +12 dB: always at work
} // namespace

BENCHMARK (untouched)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (limiting)->Arg (64)->Arg (512)->Arg (4096);

BENCHMARK_MAIN();
