#include "sound/SampleEnvelope.h"

#include <algorithm>

//==============================================================================
// juce::ADSR's arithmetic, in the same types and order.

void SampleEnvelope::start (double rate, const juce::ADSR::Parameters& p, const Ramps* r) noexcept
{
    sampleRate = rate;
    parameters = p;
    ramps = r;
    ramp = nullptr;
    rampLeft = 0;

    const auto rateFor = [rate] (float distance, float seconds)
    {
        return seconds > 0.0f ? (float) (distance / (seconds * rate)) : -1.0f;
    };

    attackRate = rateFor (1.0f, p.attack);
    decayRate = rateFor (1.0f - p.sustain, p.decay);
    releaseRate = rateFor (p.sustain, p.release);

    // A voice starts from silence: a stolen one has been reset, a free one has ended.
    level = 0.0f;

    if (attackRate > 0.0f)
    {
        stage = Stage::attack;

        if (ramps != nullptr)
            follow (ramps->attack);
    }
    else if (decayRate > 0.0f)
    {
        level = 1.0f;
        stage = Stage::decay;
    }
    else
    {
        level = p.sustain;
        stage = Stage::sustain;
    }
}

void SampleEnvelope::release() noexcept
{
    if (stage == Stage::idle)
        return;

    // Whatever ramp was being followed stops here, at the level last given.
    const auto fromSustain = stage == Stage::sustain && level == parameters.sustain;
    ramp = nullptr;
    rampLeft = 0;

    if (parameters.release > 0.0f)
    {
        releaseRate = (float) (level / (parameters.release * sampleRate));
        stage = Stage::release;

        if (fromSustain && ramps != nullptr)
            follow (ramps->release);
    }
    else
    {
        reset();
    }
}

void SampleEnvelope::reset() noexcept
{
    level = 0.0f;
    stage = Stage::idle;
    ramp = nullptr;
    rampLeft = 0;
}

void SampleEnvelope::follow (const std::vector<float>& levels) noexcept
{
    ramp = levels.data();
    rampLeft = (int) levels.size();
}

void SampleEnvelope::advanceStage() noexcept
{
    if (stage == Stage::attack)
        stage = decayRate > 0.0f ? Stage::decay : Stage::sustain;
    else if (stage == Stage::decay)
        stage = Stage::sustain;
    else if (stage == Stage::release)
        reset();
}

float SampleEnvelope::step() noexcept
{
    switch (stage)
    {
        case Stage::idle:
            return 0.0f;

        case Stage::attack:
            level += attackRate;

            if (level >= 1.0f)
            {
                level = 1.0f;
                advanceStage();
            }

            break;

        case Stage::decay:
            level -= decayRate;

            if (level <= parameters.sustain)
            {
                level = parameters.sustain;
                advanceStage();
            }

            break;

        case Stage::sustain:
            level = parameters.sustain;
            break;

        case Stage::release:
            level -= releaseRate;

            if (level <= 0.0f)
                advanceStage();

            break;
    }

    return level;
}

const float* SampleEnvelope::nextLevels (float* scratch, int most, int& count) noexcept
{
    if (rampLeft > 0)
    {
        const auto* levels = ramp;
        count = juce::jmin (most, rampLeft);
        ramp += count;
        rampLeft -= count;

        // Where stepping would have left the envelope: at the last level, and, once the
        // ramp is over, on the frame on which the stage ended.
        level = levels[count - 1];

        if (rampLeft == 0)
        {
            ramp = nullptr;
            advanceStage();
        }

        return levels;
    }

    // Held at the sustain level, as each step would hold it.
    if (stage == Stage::sustain)
    {
        level = parameters.sustain;
        std::fill (scratch, scratch + most, level);
        count = most;
        return scratch;
    }

    const auto stageBefore = stage;
    count = 0;

    while (count < most)
    {
        scratch[count++] = step();

        if (stage != stageBefore)
            break;
    }

    return scratch;
}

//==============================================================================
SampleEnvelope::Ramps SampleEnvelope::makeRamps (double rate, const juce::ADSR::Parameters& p)
{
    // Each ramp is what stepping gives from the state in which the ramp is taken up.
    const auto stepStage = [] (SampleEnvelope& e)
    {
        std::vector<float> levels;
        const auto stage = e.stage;

        while (e.stage == stage && (int) levels.size() < longestRamp)
            levels.push_back (e.step());

        if (e.stage == stage)
            levels.clear();

        return levels;
    };

    Ramps made;
    SampleEnvelope e;
    e.start (rate, p);

    if (e.stage == Stage::attack)
        made.attack = stepStage (e);

    // The sustain stage always holds the sustain level.
    e.start (rate, p);
    e.stage = Stage::sustain;
    e.level = p.sustain;
    e.release();

    if (e.stage == Stage::release)
        made.release = stepStage (e);

    return made;
}
