#include "RecordedHits.h"

#include "Biquad.h"
#include "Dsp.h"
#include "Measure.h"

#include <algorithm>
#include <cmath>

namespace samplegen
{

namespace
{
/** Blackman-windowed sinc, `zeros` zero crossings either side. */
double kernel (double x, double zeros)
{
    if (std::abs (x) >= zeros)
        return 0.0;

    const auto sinc = x == 0.0 ? 1.0 : std::sin (Dsp::pi * x) / (Dsp::pi * x);
    const auto w = 0.42 + 0.5 * std::cos (Dsp::pi * x / zeros) + 0.08 * std::cos (2.0 * Dsp::pi * x / zeros);
    return sinc * w;
}
} // namespace

Audio RecordedHits::resample (const Audio& audio, double step, double rate, int frames)
{
    if (step == 1.0)   // the recording as it is: nothing to interpolate
    {
        Audio out (audio.getNumChannels(), frames, rate);

        for (int c = 0; c < audio.getNumChannels(); ++c)
            std::copy (audio[c].begin(), audio[c].begin() + std::min (frames, audio.getNumFrames()), out[c].begin());

        return out;
    }

    constexpr double zeros = 16.0;
    const auto scale = std::max (1.0, step);   // reading faster: lower the cut-off with it
    const auto reach = (int) std::ceil (zeros * scale);
    const auto length = audio.getNumFrames();
    Audio out (audio.getNumChannels(), frames, rate);

    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        const auto& x = audio[c];

        for (int j = 0; j < frames; ++j)
        {
            const auto position = j * step;
            const auto centre = (int) std::floor (position);

            if (centre - reach >= length)
                break;

            double sum = 0.0;

            for (int k = std::max (0, centre - reach); k <= std::min (length - 1, centre + reach); ++k)
                sum += x[(size_t) k] * kernel ((position - k) / scale, zeros);

            out[c][(size_t) j] = sum / scale;
        }
    }

    return out;
}

Audio RecordedHits::trimmed (const Audio& recording)
{
    const auto rate = recording.getSampleRate();
    Audio clean = recording;

    // DC and sub-sonic rumble out: a second-order high-pass well below any drum.
    for (int c = 0; c < clean.getNumChannels(); ++c)
    {
        Biquad dcBlock (Biquad::Type::highPass, rate, 20.0, 0.7071);

        for (auto& v : clean[c])
            v = dcBlock.process (v);
    }

    // The onset: the first frame within 40 dB of the peak; keep up to a millisecond before it.
    const auto peak = clean.peak();
    int onset = 0;

    while (onset < clean.getNumFrames())
    {
        bool loud = false;

        for (int c = 0; c < clean.getNumChannels(); ++c)
            loud |= std::abs (clean[c][(size_t) onset]) > 0.01 * peak;

        if (loud)
            break;

        ++onset;
    }

    const auto lead = std::min (onset, (int) (0.001 * rate));
    const auto start = onset - lead;
    Audio out (clean.getNumChannels(), clean.getNumFrames() - start, rate);

    for (int c = 0; c < out.getNumChannels(); ++c)
        std::copy (clean[c].begin() + start, clean[c].end(), out[c].begin());

    // Fade in over what lies before the onset; a recording that starts on its attack
    // still gets a fraction of a millisecond, so that it starts from silence.
    out.fadeEnds (std::max (lead, (int) (0.0003 * rate)), 0);
    return out;
}

Audio RecordedHits::pad (const DrumKits& kits, const Recording& source, double rate, int channels, int frames)
{
    auto hit = trimmed (kits.layer (source.kit, source.instrument, padVelocity));

    // Tuning: the main partial onto the note, by reading the recording a little
    // faster or slower (a hit changes its length with its pitch, as on tape).
    auto pitchRatio = 1.0;

    if (source.note != 0)
    {
        const auto found = Measure::strongestHz (hit, source.lowHz, source.highHz);

        if (found > 0.0)
            pitchRatio = Dsp::noteHz (source.note) / found;
    }

    // Damped: from the moment the hand comes down the ring dies away with this time constant.
    if (source.damping > 0.0)
        for (int c = 0; c < hit.getNumChannels(); ++c)
            for (int i = 0; i < hit.getNumFrames(); ++i)
                hit[c][(size_t) i] *= std::exp (-std::max (0.0, i / hit.getSampleRate() - source.stopAt) / source.damping);

    const auto step = pitchRatio * hit.getSampleRate() / rate;
    const auto sounding = std::min (frames, (int) std::floor ((hit.getNumFrames() - 1) / step));
    auto fitted = resample (hit, step, rate, sounding);

    // What is left of the tail falls to silence at the end of what sounds.
    fitted.fadeEnds (0, Dsp::finalFadeFrames (sounding, rate));

    Audio out (channels, frames, rate);
    const auto mono = Measure::mono (fitted);

    for (int c = 0; c < channels; ++c)
    {
        for (int i = 0; i < sounding; ++i)
        {
            if (fitted.getNumChannels() == channels)
                out[c][(size_t) i] = fitted[c][(size_t) i];
            else if (channels == 1)
                out[c][(size_t) i] = mono[(size_t) i];
            else    // a mono recording placed in the stereo field, as loud in the centre as it was
                out[c][(size_t) i] = mono[(size_t) i] * Dsp::panGain (source.pan, c) * 1.41421356;
        }
    }

    return out;
}

} // namespace samplegen
