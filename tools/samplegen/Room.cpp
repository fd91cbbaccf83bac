#include "Room.h"

#include "Dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace samplegen
{

namespace
{
/** A delay line read at a fixed distance. */
class Delay
{
public:
    explicit Delay (int length) : buffer ((size_t) std::max (length, 1), 0.0) {}

    double read() const noexcept        { return buffer[index]; }

    void write (double x) noexcept
    {
        buffer[index] = x;
        index = (index + 1) % buffer.size();
    }

private:
    std::vector<double> buffer;
    size_t index = 0;
};

/** A Schroeder allpass that smears the input before it reaches the tail. */
class Diffuser
{
public:
    Diffuser (int length, double g) : delay (length), gain (g) {}

    double process (double x) noexcept
    {
        const auto delayed = delay.read();
        const auto v = x + gain * delayed;
        delay.write (v);
        return delayed - gain * v;
    }

private:
    Delay delay;
    double gain;
};
} // namespace

void Room::apply (Audio& audio, const Settings& s, double wet)
{
    const auto rate = audio.getSampleRate();
    const auto frames = audio.getNumFrames();
    const auto ms = [&] (double m) { return (int) std::lround (m * 0.001 * rate * s.size); };

    // Early reflections: (delay ms, gain) per ear.
    static constexpr std::array<std::array<double, 2>, 6> earlyLeft  { { { 7.1, 0.80 }, { 11.3, 0.62 }, { 17.9, 0.51 }, { 23.3, 0.40 }, { 29.9, 0.31 }, { 37.1, 0.24 } } };
    static constexpr std::array<std::array<double, 2>, 6> earlyRight { { { 8.3, 0.78 }, { 13.1, 0.60 }, { 16.1, 0.50 }, { 21.7, 0.41 }, { 31.3, 0.30 }, { 35.3, 0.25 } } };
    static constexpr std::array<double, 4> lineMs { 31.7, 37.3, 43.1, 47.9 };

    std::vector<double> mid ((size_t) frames, 0.0);

    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < frames; ++i)
            mid[(size_t) i] += audio[c][(size_t) i] / audio.getNumChannels();

    std::vector<double> outL ((size_t) frames, 0.0), outR ((size_t) frames, 0.0);

    for (int e = 0; e < 6; ++e)
    {
        const auto dl = ms (earlyLeft[(size_t) e][0]), dr = ms (earlyRight[(size_t) e][0]);

        for (int i = 0; i < frames; ++i)
        {
            if (i >= dl) outL[(size_t) i] += s.early * earlyLeft[(size_t) e][1] * mid[(size_t) (i - dl)];
            if (i >= dr) outR[(size_t) i] += s.early * earlyRight[(size_t) e][1] * mid[(size_t) (i - dr)];
        }
    }

    // The tail: diffused input into four lines mixed by a Householder matrix.
    Diffuser d1 (ms (4.7), 0.6), d2 (ms (3.6), 0.6);
    std::vector<Delay> lines;
    std::array<double, 4> feedback {}, damp {}, state {};

    for (size_t k = 0; k < 4; ++k)
    {
        const auto length = ms (lineMs[k]);
        lines.emplace_back (length);
        feedback[k] = std::pow (10.0, -3.0 * (double) length / (rate * s.decaySeconds));
        damp[k] = std::exp (-Dsp::twoPi * s.dampingHz / rate);
    }

    const auto predelay = ms (9.0);

    for (int i = 0; i < frames; ++i)
    {
        const auto in = d2.process (d1.process (i >= predelay ? mid[(size_t) (i - predelay)] : 0.0));

        std::array<double, 4> y {};
        double sum = 0.0;

        for (size_t k = 0; k < 4; ++k)
        {
            // One-pole low-pass in the loop: the highs die first, as in a real room.
            state[k] = lines[k].read() * (1.0 - damp[k]) + state[k] * damp[k];
            y[k] = state[k] * feedback[k];
            sum += y[k];
        }

        for (size_t k = 0; k < 4; ++k)
            lines[k].write (in + y[k] - 0.5 * sum);

        outL[(size_t) i] += s.late * (y[0] - y[2] + 0.5 * y[1]);
        outR[(size_t) i] += s.late * (y[1] - y[3] + 0.5 * y[2]);
    }

    if (audio.getNumChannels() == 1)
    {
        for (int i = 0; i < frames; ++i)
            audio[0][(size_t) i] += wet * 0.5 * (outL[(size_t) i] + outR[(size_t) i]);
    }
    else
    {
        for (int i = 0; i < frames; ++i)
        {
            audio[0][(size_t) i] += wet * outL[(size_t) i];
            audio[1][(size_t) i] += wet * outR[(size_t) i];
        }
    }
}

void Room::applyInTime (Audio& audio, const Settings& s, double wet)
{
    // The room's tail after the note has stopped needs about half its decay time to fall
    // from where it stands to 45 dB below the note's loudest.
    audio.endInTime (0.4 * s.decaySeconds);
    apply (audio, s, wet);
}

} // namespace samplegen
