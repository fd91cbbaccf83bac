#pragma once

#include <cstdint>

namespace samplegen
{

//==============================================================================
/**
    A small deterministic random source (splitmix64). Every sound of the set draws
    its randomness from one of these with a fixed seed, so that the set comes out
    byte-identical on every run and on every machine with the same maths library.
*/
class Random
{
public:
    explicit Random (std::uint64_t seed) noexcept : state (seed * 0x2545f4914f6cdd1dull + 0x1234567ull) {}

    std::uint64_t next() noexcept
    {
        auto z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    /** Uniform in [0, 1). */
    double uniform() noexcept       { return (double) (next() >> 11) * (1.0 / 9007199254740992.0); }

    /** Uniform in [-1, 1). */
    double bipolar() noexcept       { return uniform() * 2.0 - 1.0; }

    /** Uniform in [lo, hi). */
    double range (double lo, double hi) noexcept    { return lo + (hi - lo) * uniform(); }

    /** Roughly normal, mean 0, deviation 1 (a sum of uniforms: cheap and deterministic). */
    double gaussian() noexcept
    {
        double sum = 0.0;

        for (int i = 0; i < 6; ++i)
            sum += uniform();

        return (sum - 3.0) * 1.4142135623730951;
    }

    /** A new independent source derived from this one. */
    Random fork() noexcept          { return Random (next()); }

private:
    std::uint64_t state;
};

} // namespace samplegen
