#include "widgets/RowBlend.h"

#if defined (__x86_64__) || defined (__i386__)
 #include <immintrin.h>
#endif

namespace
{
/** Blends n pixels; `extraAlpha` scales the source first where it is below 256. */
using Kernel = void (*) (juce::PixelARGB*, const juce::PixelARGB*, int, juce::uint32);

constexpr juce::uint32 noExtraAlpha = 0x100;

void blendOneAtATime (juce::PixelARGB* dest, const juce::PixelARGB* src, int n, juce::uint32 extraAlpha) noexcept
{
    if (extraAlpha == noExtraAlpha)
        for (int i = 0; i < n; ++i)
            dest[i].blend (src[i]);
    else
        for (int i = 0; i < n; ++i)
            dest[i].blend (src[i], extraAlpha);
}

#if defined (__x86_64__) || defined (__i386__)
/** Eight pixels of `src` blended over eight of `dest`, as PixelARGB::blend does each.

    JUCE works on a pixel's red and blue (its even bytes) and its alpha and green (its odd
    bytes) as two 16-bit halves of a 32-bit word each, and no step carries from one half into
    the other: a byte times at most 256 stays below 65536, and a sum of two bytes below 512.
    So each half is a 16-bit lane here, and JUCE's clamp to 255 of such a sum (the "or" with
    0x100 less its ninth bit) is the lane's minimum with 255. */
[[gnu::target ("avx2")]] inline __m256i blendEight (__m256i s, __m256i d, __m256i extra, bool scaled) noexcept
{
    const auto lowBytes = _mm256_set1_epi32 (0x00ff00ff);
    const auto maxByte = _mm256_set1_epi16 (0xff);
    const auto whole = _mm256_set1_epi16 (0x100);

    auto rb = _mm256_and_si256 (s, lowBytes);
    auto ag = _mm256_and_si256 (_mm256_srli_epi32 (s, 8), lowBytes);

    if (scaled)
    {
        rb = _mm256_srli_epi16 (_mm256_mullo_epi16 (rb, extra), 8);
        ag = _mm256_srli_epi16 (_mm256_mullo_epi16 (ag, extra), 8);
    }

    // 0x100 less the source's alpha, in both halves of each pixel.
    auto alpha = _mm256_srli_epi32 (ag, 16);
    alpha = _mm256_sub_epi16 (whole, _mm256_or_si256 (alpha, _mm256_slli_epi32 (alpha, 16)));

    const auto destRb = _mm256_and_si256 (d, lowBytes);
    const auto destAg = _mm256_and_si256 (_mm256_srli_epi32 (d, 8), lowBytes);

    rb = _mm256_add_epi16 (rb, _mm256_srli_epi16 (_mm256_mullo_epi16 (destRb, alpha), 8));
    ag = _mm256_add_epi16 (ag, _mm256_srli_epi16 (_mm256_mullo_epi16 (destAg, alpha), 8));

    rb = _mm256_min_epu16 (rb, maxByte);
    ag = _mm256_min_epu16 (ag, maxByte);

    return _mm256_or_si256 (rb, _mm256_slli_epi32 (ag, 8));
}

[[gnu::target ("avx2")]] void blendEightAtATime (juce::PixelARGB* dest, const juce::PixelARGB* src, int n,
                                                 juce::uint32 extraAlpha) noexcept
{
    static_assert (sizeof (juce::PixelARGB) == 4);

    const auto extra = _mm256_set1_epi16 ((short) extraAlpha);
    const bool scaled = extraAlpha != noExtraAlpha;
    int i = 0;

    for (; i + 8 <= n; i += 8)
    {
        auto* d = reinterpret_cast<__m256i*> (dest + i);
        const auto s = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (src + i));
        _mm256_storeu_si256 (d, blendEight (s, _mm256_loadu_si256 (d), extra, scaled));
    }

    // The last few (short rows are most of a shape's edges) with the lanes past the row
    // masked off: neither read nor written.
    if (i < n)
    {
        const auto mask = _mm256_cmpgt_epi32 (_mm256_set1_epi32 (n - i), _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7));
        auto* d = reinterpret_cast<int*> (dest + i);
        const auto s = _mm256_maskload_epi32 (reinterpret_cast<const int*> (src + i), mask);
        _mm256_maskstore_epi32 (d, mask, blendEight (s, _mm256_maskload_epi32 (d, mask), extra, scaled));
    }
}

// Chosen once, as the program loads, before any other thread runs.
Kernel chooseKernel() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") ? blendEightAtATime : blendOneAtATime;
}
#else
Kernel chooseKernel() noexcept
{
    return blendOneAtATime;
}
#endif

const Kernel kernel = chooseKernel();
} // namespace

void RowBlend::over (juce::PixelARGB* dest, const juce::PixelARGB* src, int n) noexcept
{
    kernel (dest, src, n, noExtraAlpha);
}

void RowBlend::over (juce::PixelARGB* dest, const juce::PixelARGB* src, int n, juce::uint32 extraAlpha) noexcept
{
    jassert (extraAlpha < noExtraAlpha);
    kernel (dest, src, n, extraAlpha);
}
