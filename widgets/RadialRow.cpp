#include "widgets/RadialRow.h"

#if defined (__x86_64__) || defined (__i386__)
 #include <immintrin.h>
#endif

namespace
{
using Radial = RadialRow::Radial;
using Kernel = void (*) (const Radial&, int, int, juce::PixelARGB*);

void oneAtATime (const Radial& r, int x, int n, juce::PixelARGB* out) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = r.getPixel (x + i);
}

#if defined (__x86_64__) || defined (__i386__)
/** The masks of four doubles narrowed to 32 bits each. */
[[gnu::target ("avx2")]] __m128i narrowed (__m256d mask) noexcept
{
    const auto m = _mm256_castpd_ps (mask);
    return _mm_castps_si128 (_mm_shuffle_ps (_mm256_castps256_ps128 (m), _mm256_extractf128_ps (m, 1), _MM_SHUFFLE (2, 0, 2, 0)));
}

/*  Radial::getPixel's steps, each the same IEEE operation on four doubles: the difference,
    its square, the sum with the row's square, the square root, the product with the scale,
    and the rounding to the nearest integer, ties to even, which is what JUCE's roundToInt
    does. Without FMA, so that no product and sum are fused where JUCE's are not. */
[[gnu::target ("avx2")]] void fourAtATime (const Radial& r, int x, int n, juce::PixelARGB* out) noexcept
{
    static_assert (sizeof (juce::PixelARGB) == 4);

    const auto centreX = _mm256_set1_pd (r.gx1);
    const auto rowSquare = _mm256_set1_pd (r.dy);
    const auto maxDist = _mm256_set1_pd (r.maxDist);
    const auto invScale = _mm256_set1_pd (r.invScale);
    const auto lastEntry = _mm_set1_epi32 (r.numEntries);
    const auto step = _mm256_set1_pd (4.0);
    const auto* table = reinterpret_cast<const int*> (r.lookupTable);

    auto px = _mm256_set_pd (x + 3, x + 2, x + 1, x);
    int i = 0;

    for (; i + 4 <= n; i += 4, px = _mm256_add_pd (px, step))
    {
        auto d = _mm256_sub_pd (px, centreX);
        d = _mm256_mul_pd (d, d);
        d = _mm256_add_pd (d, rowSquare);

        auto index = _mm256_cvtpd_epi32 (_mm256_mul_pd (_mm256_sqrt_pd (d), invScale));

        // Where the distance reaches the gradient's end (everywhere, for a gradient of no
        // length), its last entry.
        index = _mm_blendv_epi8 (index, lastEntry, narrowed (_mm256_cmp_pd (d, maxDist, _CMP_GE_OQ)));

        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + i), _mm_i32gather_epi32 (table, index, 4));
    }

    oneAtATime (r, x + i, n - i, out + i);
}

// Chosen once, as the program loads, before any other thread runs.
Kernel chooseKernel() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") ? fourAtATime : oneAtATime;
}
#else
Kernel chooseKernel() noexcept
{
    return oneAtATime;
}
#endif

const Kernel kernel = chooseKernel();
} // namespace

void RadialRow::colours (int x, int n, juce::PixelARGB* out) const noexcept
{
    kernel (gradient, x, n, out);
}
