#include "sound/TruePeakDetector.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
//==============================================================================
// Four samples at a time in one SSE or NEON register, by the compiler's vector extension.
using Floats = float __attribute__ ((vector_size (16)));
using Bits = std::int32_t __attribute__ ((vector_size (16)));
static_assert (sizeof (Floats) == TruePeakDetector::width * sizeof (float));

Floats load (const float* p) noexcept
{
    Floats v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

void store (float* p, Floats v) noexcept { std::memcpy (p, &v, sizeof v); }

/** Magnitudes compare as floats and as the integers of their bits alike. */
constexpr std::int32_t magnitudeBits = 0x7fffffff;
constexpr std::int32_t infinityBits = 0x7f800000;

Floats magnitude (Floats v) noexcept  { return (Floats) ((Bits) v & magnitudeBits); }
Floats larger (Floats a, Floats b) noexcept { return a > b ? a : b; }

//==============================================================================
/** The filter folded in halves. Phase 3 is phase 0 reversed and phase 2 is phase 1
    reversed, so with s[k] = x[i - k] + x[i - 11 + k] and d[k] = x[i - k] - x[i - 11 + k]
    for k < 6, the larger magnitude of a mirrored pair is

        max (|y0|, |y3|) = |sum of even[0][k] s[k]| + |sum of odd[0][k] d[k]|

    (as max (|a|, |b|) = (|a + b| + |a - b|) / 2), and likewise for phases 1 and 2: 24
    multiplications a sample instead of 48. */
struct FoldedFilter
{
    static constexpr int halfLength = TruePeakDetector::numTaps / 2;
    Floats even[2][halfLength] {}, odd[2][halfLength] {};
};

constexpr FoldedFilter fold()
{
    constexpr auto& h = TruePeakDetector::standardFilter;
    constexpr auto last = TruePeakDetector::numTaps - 1;
    constexpr auto scale = TruePeakDetector::scale / 2.0;
    FoldedFilter folded;

    for (int pair = 0; pair < 2; ++pair)
    {
        for (int k = 0; k < FoldedFilter::halfLength; ++k)
        {
            folded.even[pair][k] = Floats {} + (float) (scale * (h[pair][k] + h[pair][last - k]));
            folded.odd[pair][k] = Floats {} + (float) (scale * (h[pair][k] - h[pair][last - k]));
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
} // namespace

//==============================================================================
float TruePeakDetector::largestGain() noexcept
{
    static constexpr auto gain = largestPhaseGain();
    return gain;
}

void TruePeakDetector::raise (const float* x, int n, float* envelope) noexcept
{
    for (int i = 0; i < n; i += width)
    {
        Floats even0 {}, odd0 {}, even1 {}, odd1 {};

        #pragma GCC unroll 6
        for (int k = 0; k < FoldedFilter::halfLength; ++k)
        {
            const auto newer = load (x + i - k), older = load (x + i - history + k);
            const auto sum = newer + older, difference = newer - older;
            even0 += sum * folded.even[0][k];
            odd0 += difference * folded.odd[0][k];
            even1 += sum * folded.even[1][k];
            odd1 += difference * folded.odd[1][k];
        }

        const auto samples = larger (magnitude (load (x + i - lag)), magnitude (load (x + i - lag + 1)));
        const auto points = larger (magnitude (even0) + magnitude (odd0), magnitude (even1) + magnitude (odd1));
        store (envelope + i, larger (load (envelope + i), larger (samples, points)));
    }
}

float TruePeakDetector::samplePeak (const float* x, int n) noexcept
{
    // As integers, so that a NaN is larger than everything too rather than lost to a comparison.
    Bits peaks {};
    int i = 0;

    for (; i + width <= n; i += width)
    {
        Bits bits;
        std::memcpy (&bits, x + i, sizeof bits);
        bits &= magnitudeBits;
        peaks = peaks > bits ? peaks : bits;
    }

    std::int32_t peak = 0;

    for (int lane = 0; lane < width; ++lane)
        peak = peaks[lane] > peak ? peaks[lane] : peak;

    for (; i < n; ++i)
    {
        std::int32_t bits;
        std::memcpy (&bits, x + i, sizeof bits);
        peak = (bits & magnitudeBits) > peak ? (bits & magnitudeBits) : peak;
    }

    if (peak >= infinityBits)
        return std::numeric_limits<float>::infinity();

    float value;
    std::memcpy (&value, &peak, sizeof value);
    return value;
}
