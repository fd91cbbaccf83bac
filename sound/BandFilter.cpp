#include "sound/BandFilter.h"

#include "sound/BeatGrid.h"

#include <cmath>
#include <complex>

BandFilter::BandFilter()
    : heard (BeatGrid::sampleRate),
      levelFollow (1.0 - std::exp (-1.0 / (levelSeconds * BeatGrid::sampleRate)))
{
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
BandFilter::OctaveGains BandFilter::octaveGains (const juce::IIRCoefficients& band, double sampleRate) noexcept
{
    // Thirty-two points an octave: the narrowest band (Q 7.5) spans six of them.
    constexpr int points = 32;
    const auto* k = band.coefficients;
    OctaveGains gains {};

    for (int octave = 0; octave < OctaveLevels::numOctaves; ++octave)
    {
        const auto low = OctaveLevels::centre (octave) / juce::MathConstants<double>::sqrt2;
        const auto high = juce::jmin (2.0 * low, 0.499 * sampleRate);
        double sum = 0.0;

        for (int i = 0; i < points; ++i)
        {
            const auto hz = low * std::pow (high / low, (i + 0.5) / points);
            const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / sampleRate);
            sum += std::norm (((double) k[0] + (double) k[1] * z + (double) k[2] * z * z)
                              / (1.0 + (double) k[3] * z + (double) k[4] * z * z));
        }

        gains[(size_t) octave] = sum / points;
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
        state.fill ({});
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

    const auto aim = levelAim();

    for (int i = 0; i < numSamples; ++i)
    {
        if (glideLeft > 0)
        {
            // The glide ends on the very coefficients given, free of rounding on the way.
            if (--glideLeft == 0)
                current = target;
            else
                for (size_t k = 0; k < current.size(); ++k)
                    current[k] += coefficientStep[k];
        }

        if (mixStep != 0.0)
        {
            mix = juce::jlimit (0.0, 1.0, mix + mixStep);

            if (mix == 0.0 || mix == 1.0)
                mixStep = 0.0;
        }

        gain += (aim - gain) * levelFollow;

        for (int c = 0; c < numFiltered; ++c)
        {
            if (channels[c] == nullptr)
                continue;

            auto& s = state[(size_t) c];
            const double x = channels[c][i];
            const auto y = current[0] * x + current[1] * s.x1 + current[2] * s.x2 - current[3] * s.y1 - current[4] * s.y2;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            channels[c][i] = (float) (x + mix * (gain * y - x));
        }
    }

    // A filter fed silence decays towards denormal numbers, which cost time; a sample that
    // was not a number would sound on in it for ever.
    for (auto& s : state)
    {
        if (! std::isfinite (s.y1 + s.y2 + s.x1 + s.x2))
            s = {};

        if (std::abs (s.y1) < 1.0e-20 && std::abs (s.y2) < 1.0e-20)
            s.y1 = s.y2 = 0.0;
    }
}
