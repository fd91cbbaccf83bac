#pragma once

#include "Dsp.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace samplegen
{

//==============================================================================
/**
    A multichannel block of audio being synthesised, in double precision, with
    the few whole-buffer operations that every sound of the set needs.
*/
class Audio
{
public:
    Audio (int numChannels, int numFrames, double rate)
        : channels ((size_t) numChannels, std::vector<double> ((size_t) numFrames, 0.0)),
          sampleRate (rate)
    {
    }

    int getNumChannels() const noexcept     { return (int) channels.size(); }
    int getNumFrames() const noexcept       { return channels.empty() ? 0 : (int) channels[0].size(); }
    double getSampleRate() const noexcept   { return sampleRate; }

    std::vector<double>& operator[] (int channel)               { return channels[(size_t) channel]; }
    const std::vector<double>& operator[] (int channel) const   { return channels[(size_t) channel]; }

    /** The largest absolute sample value over all channels. */
    double peak() const
    {
        double p = 0.0;

        for (auto& c : channels)
            for (auto v : c)
                p = std::max (p, std::abs (v));

        return p;
    }

    void applyGain (double gain)
    {
        for (auto& c : channels)
            for (auto& v : c)
                v *= gain;
    }

    /** Adds `source` (mono or with as many channels) starting at frame `offset`, scaled by `gain`;
        whatever falls beyond the end is dropped. */
    void mixIn (const Audio& source, int offset, double gain = 1.0)
    {
        for (int c = 0; c < getNumChannels(); ++c)
        {
            auto& src = source[std::min (c, source.getNumChannels() - 1)];
            auto& dst = channels[(size_t) c];

            for (size_t i = 0; i < src.size(); ++i)
            {
                auto pos = (long) offset + (long) i;

                if (pos >= 0 && pos < (long) dst.size())
                    dst[(size_t) pos] += src[i] * gain;
            }
        }
    }

    /** Blends each side of a stereo buffer with a little of the other: narrows a
        rendering whose ears were made independently, so it holds together in mono. */
    void crossfeed (double amount)
    {
        if (getNumChannels() != 2)
            return;

        const auto norm = 1.0 / (1.0 + amount);

        for (size_t i = 0; i < channels[0].size(); ++i)
        {
            const auto l = channels[0][i], r = channels[1][i];
            channels[0][i] = (l + amount * r) * norm;
            channels[1][i] = (r + amount * l) * norm;
        }
    }

    /** Brings what still sounds to its end in time for the final fade (Dsp::finalFadeFrames),
        as a damper coming down on a string: from the latest moment that leaves the sound,
        once it has fallen by 45 dB, `tailSeconds` more before the fade (for a room's answer
        to die away, say), it falls away with a time constant of 40 ms, or less in a sound
        shorter than 1.2 s. */
    void endInTime (double tailSeconds = 0.0)
    {
        const auto frames = getNumFrames();
        const auto seconds = frames / sampleRate;
        const auto fade = Dsp::finalFadeFrames (frames, sampleRate) / sampleRate;

        // 45 dB are 5.2 time constants; a little to spare.
        const auto tau = std::min (0.04, seconds / 30.0);
        const auto damperAt = std::max (0.0, seconds - fade - 5.5 * tau - tailSeconds);

        for (auto& c : channels)
            for (int i = 0; i < frames; ++i)
                c[(size_t) i] *= std::exp (-std::max (0.0, i / sampleRate - damperAt) / tau);
    }

    /** Raised-cosine fades over the first `inFrames` and the last `outFrames` frames. */
    void fadeEnds (int inFrames, int outFrames)
    {
        const auto n = getNumFrames();
        inFrames = std::min (inFrames, n);
        outFrames = std::min (outFrames, n);

        for (auto& c : channels)
        {
            for (int i = 0; i < inFrames; ++i)
                c[(size_t) i] *= 0.5 - 0.5 * std::cos (3.141592653589793 * (double) i / (double) inFrames);

            for (int i = 0; i < outFrames; ++i)
                c[(size_t) (n - 1 - i)] *= 0.5 - 0.5 * std::cos (3.141592653589793 * (double) i / (double) outFrames);
        }
    }

private:
    std::vector<std::vector<double>> channels;
    double sampleRate;
};

} // namespace samplegen
