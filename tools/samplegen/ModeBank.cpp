/*
 * Keeps a list of decaying sine modes and sums them into a buffer. Adding and transposing edit the
 * list, while rendering only reads it, so one bank can be struck many times. Each mode is a
 * complex number turned and shrunk once per frame, and its imaginary part is the sound.
 */
#include "ModeBank.h"

#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace samplegen
{

ModeBank::ModeBank (double rate) : sampleRate (rate) {}

void ModeBank::add (double frequency, double tau, double amplitude, double phase)
{
    if (frequency > 0.0 && frequency < 0.45 * sampleRate && tau > 0.0)
        modes.push_back ({ frequency, tau, amplitude, phase });
}

void ModeBank::transpose (double ratio)
{
    std::vector<Mode> kept;

    for (auto m : modes)
    {
        m.frequency *= ratio;

        if (m.frequency < 0.45 * sampleRate)
            kept.push_back (m);
    }

    // Modes dropped here are gone for good; transposing back down does not restore them.
    modes = kept;
}

void ModeBank::render (std::vector<double>& out, int start, double gain, double attack) const
{
    const auto total = (int) out.size();

    if (start < 0 || start >= total)
        return;

    // The rise is exponential, reaching 63 % after `attack` seconds; the lower limit keeps a zero
    // attack from dividing by zero.
    const auto attackFactor = std::exp (-1.0 / (std::max (attack, 1.0e-5) * sampleRate));

    for (auto& m : modes)
    {
        const auto w = Dsp::twoPi * m.frequency / sampleRate;
        const auto r = std::exp (-1.0 / (m.tau * sampleRate));
        const auto rotRe = r * std::cos (w), rotIm = r * std::sin (w);
        auto re = std::cos (m.phase) * m.amplitude * gain;
        auto im = std::sin (m.phase) * m.amplitude * gain;
        auto rise = 1.0;

        // Stop once the mode has fallen 120 dB below where it started.
        const auto length = std::min (total - start, (int) (m.tau * 13.8 * sampleRate) + 1);

        for (int i = 0; i < length; ++i)
        {
            out[(size_t) (start + i)] += im * (1.0 - rise);

            rise *= attackFactor;
            // The imaginary part still needs the old real part, hence the temporary.
            const auto nextRe = re * rotRe - im * rotIm;
            im = re * rotIm + im * rotRe;
            re = nextRe;
        }
    }
}

} // namespace samplegen
