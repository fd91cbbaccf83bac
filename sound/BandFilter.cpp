#include "sound/BandFilter.h"

#include <cmath>

void BandFilter::setBand (const juce::IIRCoefficients& coefficients, float levelGain) noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);

    for (size_t k = 0; k < wish.coefficients.size(); ++k)
        wish.coefficients[k] = coefficients.coefficients[k];

    wish.levelGain = juce::jmin (1.0, (double) levelGain);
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

float BandFilter::getLevelGain() const noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return (float) wish.levelGain;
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
    gainTarget = taken.levelGain;

    if (silent)
    {
        // Nothing of an earlier band may sound again: the filter starts from rest.
        clearState();
        current = target;
        gain = gainTarget;
        glideLeft = 0;
    }
    else
    {
        for (size_t k = 0; k < current.size(); ++k)
            coefficientStep[k] = (target[k] - current[k]) / glideSamples;

        gainStep = (gainTarget - gain) / glideSamples;
        glideLeft = glideSamples;
    }

    startFade (1.0);
}

void BandFilter::startFade (double towards) noexcept
{
    const auto reached = towards > 0.0 ? mix >= 1.0 : mix <= 0.0;
    mixStep = reached ? 0.0 : towards / fadeSamples;
}

void BandFilter::clearState() noexcept
{
    state.fill ({});
}

void BandFilter::process (float* const* channels, int numChannelsGiven, int numSamples) noexcept
{
    takeWish();

    if (mix == 0.0 && mixStep == 0.0)
        return;

    const auto numFiltered = juce::jmin (numChannelsGiven, numChannels);

    for (int i = 0; i < numSamples; ++i)
    {
        if (glideLeft > 0)
        {
            if (--glideLeft == 0)
            {
                // The glide ends on the very coefficients given, free of rounding on the way.
                current = target;
                gain = gainTarget;
            }
            else
            {
                for (size_t k = 0; k < current.size(); ++k)
                    current[k] += coefficientStep[k];

                gain += gainStep;
            }
        }

        if (mixStep != 0.0)
        {
            mix = juce::jlimit (0.0, 1.0, mix + mixStep);

            if (mix == 0.0 || mix == 1.0)
                mixStep = 0.0;
        }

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
