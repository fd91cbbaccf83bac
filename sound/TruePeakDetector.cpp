#include "sound/TruePeakDetector.h"

#include "sound/SimdRegisters.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
//==============================================================================
/** Magnitudes compare as floats and as the integers of their bits alike. */
constexpr std::int32_t magnitudeBits = 0x7fffffff;
constexpr std::int32_t infinityBits = 0x7f800000;

/** A value repeated across the widest register a kernel uses, so that a kernel of any
    width loads it whole from memory. */
struct alignas (32) Broadcast
{
    float lanes[TruePeakDetector::width] {};
};

constexpr Broadcast broadcast (double value)
{
    Broadcast b;

    for (auto& lane : b.lanes)
        lane = (float) value;

    return b;
}

/** The filter folded in halves. Phase 3 is phase 0 reversed and phase 2 is phase 1
    reversed, so with s[k] = x[i - k] + x[i - 11 + k] and d[k] = x[i - k] - x[i - 11 + k]
    for k < 6, the larger magnitude of a mirrored pair is

        max (|y0|, |y3|) = |sum of even[0][k] s[k]| + |sum of odd[0][k] d[k]|

    (as max (|a|, |b|) = (|a + b| + |a - b|) / 2), and likewise for phases 1 and 2: 24
    multiplications a sample instead of 48. */
struct FoldedFilter
{
    static constexpr int halfLength = TruePeakDetector::numTaps / 2;
    Broadcast even[2][halfLength] {}, odd[2][halfLength] {};
};

constexpr FoldedFilter fold()
{
    constexpr auto& h = TruePeakDetector::standardFilter;
    constexpr auto last = TruePeakDetector::numTaps - 1;
    constexpr auto half = TruePeakDetector::scale / 2.0;
    FoldedFilter folded;

    for (int pair = 0; pair < 2; ++pair)
    {
        for (int k = 0; k < FoldedFilter::halfLength; ++k)
        {
            folded.even[pair][k] = broadcast (half * (h[pair][k] + h[pair][last - k]));
            folded.odd[pair][k] = broadcast (half * (h[pair][k] - h[pair][last - k]));
        }
    }

    return folded;
}

constexpr bool phasesMirrorEachOther()
{
    constexpr auto& h = TruePeakDetector::standardFilter;

    for (int k = 0; k < TruePeakDetector::numTaps; ++k)
        if (h[3][k] != h[0][TruePeakDetector::numTaps - 1 - k] || h[2][k] != h[1][TruePeakDetector::numTaps - 1 - k])
            return false;

    return true;
}

static_assert (phasesMirrorEachOther());
constexpr FoldedFilter folded = fold();

constexpr float largestPhaseGain()
{
    double largest = 1.0; // the samples themselves

    for (auto& phase : TruePeakDetector::standardFilter)
    {
        double gain = 0.0;

        for (auto tap : phase)
            gain += tap < 0.0 ? -tap : tap;

        largest = gain * TruePeakDetector::scale > largest ? gain * TruePeakDetector::scale : largest;
    }

    return (float) largest * 1.0001f; // rounded up, whatever the float arithmetic makes of it
}

//==============================================================================
/** The kernel, written once for registers of either width and inlined into a function
    compiled for that width. It passes no register to a function of its own, as eight
    floats would be passed differently with AVX and without. */
template <int lanes>
[[gnu::always_inline]] inline void raiseEnvelope (const float* x, int n, float* envelope) noexcept
{
    using Floats = typename SimdRegisters<lanes>::Floats;
    using Bits = typename SimdRegisters<lanes>::Ints;
    constexpr auto history = TruePeakDetector::history;
    Floats newer, older, coefficient, even0, odd0, even1, odd1;

    for (int i = 0; i < n; i += lanes)
    {
        #pragma GCC unroll 6
        for (int k = 0; k < FoldedFilter::halfLength; ++k)
        {
            std::memcpy (&newer, x + i - k, sizeof newer);
            std::memcpy (&older, x + i - history + k, sizeof older);
            const auto sum = newer + older, difference = newer - older;
            const auto first = k == 0;

            std::memcpy (&coefficient, folded.even[0][k].lanes, sizeof coefficient);
            even0 = first ? sum * coefficient : even0 + sum * coefficient;
            std::memcpy (&coefficient, folded.odd[0][k].lanes, sizeof coefficient);
            odd0 = first ? difference * coefficient : odd0 + difference * coefficient;
            std::memcpy (&coefficient, folded.even[1][k].lanes, sizeof coefficient);
            even1 = first ? sum * coefficient : even1 + sum * coefficient;
            std::memcpy (&coefficient, folded.odd[1][k].lanes, sizeof coefficient);
            odd1 = first ? difference * coefficient : odd1 + difference * coefficient;
        }

        // Magnitudes by clearing the sign bit. The last pair read is the stretch's own two
        // samples, i - 5 and i - 6.
        const auto samples = (Floats) ((Bits) newer & magnitudeBits) > (Floats) ((Bits) older & magnitudeBits)
                                 ? (Floats) ((Bits) newer & magnitudeBits) : (Floats) ((Bits) older & magnitudeBits);
        const auto pair0 = (Floats) ((Bits) even0 & magnitudeBits) + (Floats) ((Bits) odd0 & magnitudeBits);
        const auto pair1 = (Floats) ((Bits) even1 & magnitudeBits) + (Floats) ((Bits) odd1 & magnitudeBits);
        const auto points = pair0 > pair1 ? pair0 : pair1;
        const auto peak = samples > points ? samples : points;

        Floats raised;
        std::memcpy (&raised, envelope + i, sizeof raised);
        raised = raised > peak ? raised : peak;
        std::memcpy (envelope + i, &raised, sizeof raised);
    }
}

/** The largest magnitude among `n` samples, as the bits of a float. As integers, the bits of
    magnitudes order as the magnitudes do, and those of infinity and NaN above them all, so
    that a NaN is found rather than lost to a comparison. */
template <int lanes>
[[gnu::always_inline]] inline std::int32_t largestMagnitudeBits (const float* x, int n) noexcept
{
    using Ints = typename SimdRegisters<lanes>::Ints;
    Ints peaks {}, bits;
    int i = 0;

    for (; i + lanes <= n; i += lanes)
    {
        std::memcpy (&bits, x + i, sizeof bits);
        bits &= magnitudeBits;
        peaks = peaks > bits ? peaks : bits;
    }

    std::int32_t peak = 0;

    for (int lane = 0; lane < lanes; ++lane)
        peak = peaks[lane] > peak ? peaks[lane] : peak;

    for (; i < n; ++i)
    {
        std::int32_t one;
        std::memcpy (&one, x + i, sizeof one);
        peak = (one & magnitudeBits) > peak ? (one & magnitudeBits) : peak;
    }

    return peak;
}

/** The kernels, each compiled for the registers it uses. */
struct Kernels
{
    void (*raise) (const float*, int, float*) noexcept;
    std::int32_t (*peakBits) (const float*, int) noexcept;
};

void raiseFourAtATime (const float* x, int n, float* envelope) noexcept { raiseEnvelope<4> (x, n, envelope); }
std::int32_t peakBitsFourAtATime (const float* x, int n) noexcept { return largestMagnitudeBits<4> (x, n); }

#if defined (__x86_64__) || defined (__i386__)
[[gnu::target ("avx2")]] void raiseEightAtATime (const float* x, int n, float* envelope) noexcept
{
    raiseEnvelope<8> (x, n, envelope);
}

[[gnu::target ("avx2")]] std::int32_t peakBitsEightAtATime (const float* x, int n) noexcept
{
    return largestMagnitudeBits<8> (x, n);
}

// Chosen once, as the program loads, before any other thread runs. Both widths do the
// same arithmetic in the same order, lane by lane, so they give the same bits.
const auto kernels = []
{
    __builtin_cpu_init();

    return __builtin_cpu_supports ("avx2") ? Kernels { raiseEightAtATime, peakBitsEightAtATime }
                                           : Kernels { raiseFourAtATime, peakBitsFourAtATime };
}();
#else
const Kernels kernels { raiseFourAtATime, peakBitsFourAtATime };
#endif
} // namespace

//==============================================================================
float TruePeakDetector::largestGain() noexcept
{
    static constexpr auto gain = largestPhaseGain();
    return gain;
}

void TruePeakDetector::raise (const float* x, int n, float* envelope) noexcept
{
    kernels.raise (x, n, envelope);
}

float TruePeakDetector::samplePeak (const float* x, int n) noexcept
{
    const auto peak = kernels.peakBits (x, n);

    if (peak >= infinityBits)
        return std::numeric_limits<float>::infinity();

    float value;
    std::memcpy (&value, &peak, sizeof value);
    return value;
}
