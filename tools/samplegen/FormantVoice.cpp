/*
 * Synthesises a voice one sample at a time and adds it to what the buffer already holds. A
 * low-passed sawtooth and high-passed noise are crossfaded by the part's breath, and that one
 * source feeds three resonators in parallel. Pitch, vowel and level are asked for again on every
 * frame.
 */
#include "FormantVoice.h"

#include "Biquad.h"
#include "Oscillator.h"
#include "Svf.h"

#include <algorithm>
#include <cmath>

namespace samplegen
{

void FormantVoice::render (std::vector<double>& out, double rate, int start, int length, const Part& part, Random& random)
{
    Oscillator buzz (rate, random.uniform());
    Svf f1 (rate), f2 (rate), f3 (rate);
    Biquad tilt (Biquad::Type::lowPass, rate, 1800.0, 0.6);
    Biquad breathBand (Biquad::Type::highPass, rate, 1200.0, 0.7);

    for (int i = 0; i < length && start + i < (int) out.size(); ++i)
    {
        const auto t = i / rate;
        const auto v = part.vowel (t);
        const auto s = part.formantScale;

        // Three resonances, narrower as they rise, like the vocal tract's.
        f1.set (v.f1 * s, std::max (1.0, v.f1 * s / 80.0));
        f2.set (v.f2 * s, std::max (1.0, v.f2 * s / 100.0));
        f3.set (v.f3 * s, std::max (1.0, v.f3 * s / 140.0));

        const auto source = tilt.process (buzz.saw (part.pitch (t))) * (1.0 - part.breath)
                          + breathBand.process (random.bipolar()) * part.breath;
        const auto voiced = 1.0 * f1.process (source).band + 0.7 * f2.process (source).band + 0.35 * f3.process (source).band;

        // Frames before the buffer are computed but not written, so the oscillator and filters
        // keep their running state when start is negative.
        if (start + i >= 0)
            out[(size_t) (start + i)] += part.level (t) * voiced;
    }
}

} // namespace samplegen
