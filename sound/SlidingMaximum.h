#pragma once

#include <algorithm>
#include <vector>

//==============================================================================
/**
    The largest of the last `length` values of a stream, in constant time per value
    whatever the length, by van Herk and Gil-Werman's method: the stream is cut into
    segments of `length` values; a window then spans the end of one segment and the
    start of the next, so its maximum is that of the earlier segment's suffix (kept
    from when that segment was complete) and of the later one's prefix (kept as it
    grows). Values are 0 or more; before any value, the window holds zeros.

    prepare() allocates; push() allocates nothing and takes no lock.
*/
class SlidingMaximum
{
public:
    /** Sets the window's length and fills it with zeros. */
    void prepare (int windowLength);

    /** Fills the window with zeros. */
    void reset() noexcept;

    /** Takes `n` values in turn; after each, hands `use` the largest of the last `length`
        values, that one included. */
    template <typename Use>
    void push (const float* values, int n, Use&& use) noexcept
    {
        for (int done = 0; done < n;)
        {
            // Up to the end of the current segment, with the state in registers.
            const auto run = std::min (n - done, length - at);
            const auto* in = values + done;
            auto* current = segment.data() + at;
            const auto* earlier = earlierSuffix.data() + at + 1;
            auto largest = prefix;

            for (int i = 0; i < run; ++i)
            {
                largest = std::max (largest, in[i]);
                current[i] = in[i];
                use (std::max (earlier[i], largest));
            }

            prefix = largest;
            at += run;
            done += run;

            if (at == length)
                startSegment();
        }
    }

private:
    void startSegment() noexcept;

    int length = 1;
    int at = 0;                      // where the current segment has got to
    float prefix = 0.0f;               // the largest value of the current segment so far
    std::vector<float> segment;        // the current segment's values so far
    std::vector<float> earlierSuffix;  // [i]: the largest of the earlier segment from i on; [length] is 0
};
