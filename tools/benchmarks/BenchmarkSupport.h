#pragma once

// What several benchmarks need: a controller with no ports, and the CPU clock that Google
// Benchmark's CPU column reads.

#include "device/MidiPorts.h"

#include <time.h>

namespace benchmarks
{
/** A controller with no ports: a benchmark calls handleIncomingMidiMessage itself. */
struct NoPorts : public MidiPorts
{
    juce::StringArray getInputNames() override { return {}; }
    juce::StringArray getOutputNames() override { return {}; }
    std::unique_ptr<Input> openInput (int, juce::MidiInputCallback*) override { return {}; }
    std::unique_ptr<Output> openOutput (int) override { return {}; }
};

/** CPU time of the calling thread in seconds, the clock Google Benchmark's CPU column uses. */
inline double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}
} // namespace benchmarks
