#include "sound/BandFilter.h"

#include "sound/BeatGrid.h"

#include <cmath>
#include <array>
#include <complex>
#include <cstring>

BandFilter::BandFilter()
    : heard (BeatGrid::sampleRate)
{
    // The level stage follows its aim as a one-pole smoother would, sample by sample.
    const auto keep = std::exp (-1.0 / (levelSeconds * BeatGrid::sampleRate));

    for (size_t n = 0; n < follow.size(); ++n)
        follow[n] = std::pow (keep, (double) n);
}

void BandFilter::setBand (const juce::IIRCoefficients& coefficients) noexcept
{
    // Worked out here, on the message thread: the audio thread only weighs them.
    setBand (coefficients, octaveGains (coefficients, BeatGrid::sampleRate));
}

void BandFilter::setBand (const juce::IIRCoefficients& coefficients, const OctaveGains& octaves) noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);

    for (size_t k = 0; k < wish.coefficients.size(); ++k)
        wish.coefficients[k] = coefficients.coefficients[k];

    wish.gains = octaves;
    wish.on = true;
    ++wish.serial;
    active.store (true, std::memory_order_relaxed);
}

void BandFilter::clear() noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    wish.on = false;
    ++wish.serial;
    active.store (false, std::memory_order_relaxed);
}

void BandFilter::reset() noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    wish.on = false;
    wish.cut = true;
    ++wish.serial;
    active.store (false, std::memory_order_relaxed);
}

juce::IIRCoefficients BandFilter::getCoefficients() const noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    const auto& c = wish.coefficients;
    return juce::IIRCoefficients (c[0], c[1], c[2], 1.0, c[3], c[4]);
}

//==============================================================================
namespace
{
/** Thirty-two points an octave: the narrowest band (Q 7.5) spans six of them. */
constexpr int pointsPerOctave = 32;

/** The points at which a band is weighed in each octave, as unit phasors at a sample rate. */
using Points = std::array<std::array<std::complex<double>, pointsPerOctave>, OctaveLevels::numOctaves>;

Points pointsAt (double sampleRate) noexcept
{
    Points points {};

    for (int octave = 0; octave < OctaveLevels::numOctaves; ++octave)
    {
        const auto low = OctaveLevels::centre (octave) / juce::MathConstants<double>::sqrt2;
        const auto high = juce::jmin (2.0 * low, 0.499 * sampleRate);

        for (int i = 0; i < pointsPerOctave; ++i)
        {
            const auto hz = low * std::pow (high / low, (i + 0.5) / pointsPerOctave);
            points[(size_t) octave][(size_t) i] = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / sampleRate);
        }
    }

    return points;
}
} // namespace

BandFilter::OctaveGains BandFilter::octaveGains (const juce::IIRCoefficients& band, double sampleRate) noexcept
{
    // The points depend on the rate alone: at the engine's, they are worked out once. A
    // slider's band is weighed anew at every move.
    static const auto atEngineRate = pointsAt (BeatGrid::sampleRate);
    Points atOtherRate;
    const auto& points = sampleRate == BeatGrid::sampleRate ? atEngineRate : (atOtherRate = pointsAt (sampleRate));

    const auto* k = band.coefficients;
    OctaveGains gains {};

    for (size_t octave = 0; octave < gains.size(); ++octave)
    {
        double sum = 0.0;

        for (const auto z : points[octave])
            sum += std::norm (((double) k[0] + (double) k[1] * z + (double) k[2] * z * z)
                              / (1.0 + (double) k[3] * z + (double) k[4] * z * z));

        gains[octave] = sum / pointsPerOctave;
    }

    return gains;
}

void BandFilter::shareLevel (BandFilter& a, BandFilter& b) noexcept
{
    a.heardBySharer = &b.heard;
    b.heardBySharer = &a.heard;
}

double BandFilter::levelAim() const noexcept
{
    return levelGain (gains, heard, heardBySharer);
}

double BandFilter::levelGain (const OctaveGains& gains, const OctaveLevels& content, const OctaveLevels* moreContent) noexcept
{
    double lifted = 0.0, total = 0.0;

    for (int octave = 0; octave < OctaveLevels::numOctaves; ++octave)
    {
        const auto power = content.power (octave) + (moreContent != nullptr ? moreContent->power (octave) : 0.0);
        const auto loudness = power * content.weight (octave);
        lifted += loudness * gains[(size_t) octave];
        total += loudness;
    }

    // Before any sound, a spectrum with equal power in every octave (pink noise).
    if (total <= 0.0)
    {
        for (auto g : gains)
            lifted += g;

        total = (double) gains.size();
    }

    const auto loudnessGain = lifted / total;
    return std::isfinite (loudnessGain) && loudnessGain > 1.0 ? 1.0 / std::sqrt (loudnessGain) : 1.0;
}

//==============================================================================
void BandFilter::takeWish() noexcept
{
    Wish taken;

    {
        // The message thread holds the lock only to copy a few numbers: should it hold it
        // now, the wish is taken at the next block.
        const juce::SpinLock::ScopedTryLockType tryLock (lock);

        if (! tryLock.isLocked() || wish.serial == heardSerial)
            return;

        taken = wish;
        wish.cut = false;
    }

    heardSerial = taken.serial;

    if (taken.cut)
    {
        mix = mixStep = 0.0;
        glideLeft = 0;
    }

    const auto silent = mix == 0.0 && mixStep <= 0.0;

    if (! taken.on)
    {
        if (! silent)
            startFade (-1.0);

        return;
    }

    target = taken.coefficients;
    gains = taken.gains;

    if (silent)
    {
        // Nothing of an earlier band may sound again: the filter starts from rest.
        x1 = x2 = y1 = y2 = Pair {};
        current = target;
        glideLeft = 0;
        gain = levelAim();
    }
    else
    {
        for (size_t k = 0; k < current.size(); ++k)
            coefficientStep[k] = (target[k] - current[k]) / glideSamples;

        glideLeft = glideSamples;
    }

    startFade (1.0);
}

void BandFilter::startFade (double towards) noexcept
{
    const auto reached = towards > 0.0 ? mix >= 1.0 : mix <= 0.0;
    mixStep = reached ? 0.0 : towards / fadeSamples;
}

void BandFilter::process (float* const* channels, int numChannelsGiven, int numSamples) noexcept
{
    const auto numFiltered = juce::jmin (numChannelsGiven, numChannels);

    // The level stage weighs the band against what it is given, so it listens even while
    // the band is off.
    heard.process (channels, numFiltered, numSamples);
    takeWish();

    if (mix == 0.0 && mixStep == 0.0)
        return;

    // Both channels run side by side; one that is missing runs on silence of its own.
    std::array<float, partSamples> spare;
    float* const given[] = { numFiltered > 0 ? channels[0] : nullptr, numFiltered > 1 ? channels[1] : nullptr };
    const auto aim = levelAim();

    for (int done = 0; done < numSamples;)
    {
        auto part = juce::jmin (partSamples, numSamples - done);
        auto fadeEnds = false;

        // A fade ends on the last sample of a part, so that from the next one on the
        // sound is exactly the band or exactly dry.
        if (mixStep != 0.0)
        {
            const auto left = (int) std::ceil ((mixStep > 0.0 ? 1.0 - mix : mix) / std::abs (mixStep) - 1.0e-6);

            if (left <= part)
            {
                part = juce::jmax (1, left);
                fadeEnds = true;
            }
        }

        // A glide ends on a part's last sample too, on the very coefficients given, free
        // of rounding on the way.
        const auto gliding = glideLeft > 0;

        if (gliding)
            part = juce::jmin (part, glideLeft);

        float* part0 = given[0] != nullptr ? given[0] + done : spare.data();
        float* part1 = given[1] != nullptr ? given[1] + done : spare.data();

        if (part0 == spare.data() || part1 == spare.data())
            spare.fill (0.0f);

        const auto gainStep = (aim + (gain - aim) * follow[(size_t) part] - gain) / part;

        if (gliding)
        {
            if (mixStep != 0.0)
                filterPart<true, true> (part0, part1, part, gainStep);
            else
                filterPart<false, true> (part0, part1, part, gainStep);

            glideLeft -= part;

            if (glideLeft == 0)
                current = target;
        }
        else
        {
            if (mixStep != 0.0)
                filterPart<true, false> (part0, part1, part, gainStep);
            else
                filterPart<false, false> (part0, part1, part, gainStep);
        }

        if (fadeEnds)
        {
            mix = mixStep > 0.0 ? 1.0 : 0.0;
            mixStep = 0.0;

            if (mix == 0.0)
                break; // dry from here on
        }

        done += part;
    }

    // A filter fed silence decays towards denormal numbers, which cost time; a sample that
    // was not a number would sound on in it for ever.
    for (int c = 0; c < numChannels; ++c)
    {
        if (! std::isfinite (x1[c] + x2[c] + y1[c] + y2[c]))
            x1[c] = x2[c] = y1[c] = y2[c] = 0.0;

        if (std::abs (y1[c]) < 1.0e-20 && std::abs (y2[c]) < 1.0e-20)
            y1[c] = y2[c] = 0.0;
    }
}

template <bool fading, bool gliding>
void BandFilter::filterPart (float* first, float* second, int numSamples, double gainStep) noexcept
{
    using Floats = float __attribute__ ((vector_size (8)));
    const auto both = [] (double c) { return Pair { c, c }; };
    auto b0 = both (current[0]), b1 = both (current[1]), b2 = both (current[2]), a1 = both (current[3]), a2 = both (current[4]);
    const auto gStep = both (gainStep), mStep = both (mixStep);
    auto in1 = x1, in2 = x2, out1 = y1, out2 = y2;
    auto g = both (gain), m = both (mix);

    const auto glide = [&]
    {
        if constexpr (gliding)
        {
            b0 += both (coefficientStep[0]);
            b1 += both (coefficientStep[1]);
            b2 += both (coefficientStep[2]);
            a1 += both (coefficientStep[3]);
            a2 += both (coefficientStep[4]);
        }
    };

    // One sample through the band: what is heard of it.
    const auto step = [&] (Pair x)
    {
        glide();
        const auto y = b0 * x + b1 * in1 + b2 * in2 - a1 * out1 - a2 * out2;
        in2 = in1;
        in1 = x;
        out2 = out1;
        out1 = y;
        g += gStep;

        if constexpr (fading)
        {
            m += mStep;
            return __builtin_convertvector (x + m * (g * y - x), Floats);
        }
        else
        {
            return __builtin_convertvector (g * y, Floats);
        }
    };

    int i = 0;

    // Two samples at a time, each channel's pair read and written at once.
    for (; i + 1 < numSamples; i += 2)
    {
        Floats firsts, seconds;
        std::memcpy (&firsts, first + i, sizeof (firsts));
        std::memcpy (&seconds, second + i, sizeof (seconds));
        const auto heardA = step (__builtin_convertvector (__builtin_shufflevector (firsts, seconds, 0, 2), Pair));
        const auto heardB = step (__builtin_convertvector (__builtin_shufflevector (firsts, seconds, 1, 3), Pair));
        firsts = __builtin_shufflevector (heardA, heardB, 0, 2);
        seconds = __builtin_shufflevector (heardA, heardB, 1, 3);
        std::memcpy (first + i, &firsts, sizeof (firsts));
        std::memcpy (second + i, &seconds, sizeof (seconds));
    }

    if (i < numSamples)
    {
        const auto sent = step (__builtin_convertvector ((Floats { first[i], second[i] }), Pair));
        first[i] = sent[0];
        second[i] = sent[1];
    }

    if constexpr (gliding)
        current = { b0[0], b1[0], b2[0], a1[0], a2[0] };

    x1 = in1;
    x2 = in2;
    y1 = out1;
    y2 = out2;
    gain = g[0];
    mix = m[0];
}
