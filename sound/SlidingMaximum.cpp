/*
 * Sizes and clears the window's buffers and turns each full segment into suffix maxima for the
 * next; prepare() must precede push().
 */
#include "sound/SlidingMaximum.h"

void SlidingMaximum::prepare (int windowLength)
{
    // With a length of 0, push() would never advance.
    length = std::max (1, windowLength);
    segment.assign ((size_t) length, 0.0f);
    // The extra last entry stays 0: push() reads it at a segment's final value, when the window
    // holds nothing earlier.
    earlierSuffix.assign ((size_t) length + 1, 0.0f);
    reset();
}

void SlidingMaximum::reset() noexcept
{
    std::fill (segment.begin(), segment.end(), 0.0f);
    std::fill (earlierSuffix.begin(), earlierSuffix.end(), 0.0f);
    at = 0;
    prefix = 0.0f;
}

void SlidingMaximum::startSegment() noexcept
{
    // The segment just completed becomes the earlier one: its suffix maxima, once for
    // `length` values.
    auto largest = 0.0f;
    const auto* values = segment.data();
    auto* suffix = earlierSuffix.data();

    #pragma GCC unroll 4
    // Backwards, so that 3, 1, 2 becomes 3, 2, 2.
    for (auto i = length; --i >= 0;)
    {
        largest = values[i] > largest ? values[i] : largest;
        suffix[i] = largest;
    }

    at = 0;
    prefix = 0.0f;
}
