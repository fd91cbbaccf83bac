#include "sound/SineWaveVoice.h"

#include "sound/SineWaveSound.h"

#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
}

SineWaveVoice::~SineWaveVoice() = default;

bool SineWaveVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<SineWaveSound*> (sound) != nullptr;
}

void SineWaveVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int)
{
    currentAngle = 0.0;
    lfoAngle = 0.0;
    level = velocity * 0.15;
    tailOff = 0.0;
    soundingNote.store (midiNoteNumber, relaxed);

    setFrequency (juce::MidiMessage::getMidiNoteInHertz (midiNoteNumber, 440.0));

    // A new note's LFO runs at one two-hundredth of its tone.
    lfoAngleDelta.store (angleDelta.load (relaxed) / 200.0, relaxed);
}

void SineWaveVoice::stopNote (float, bool allowTailOff)
{
    if (allowTailOff)
    {
        // A tail-off already running is not restarted.
        if (tailOff == 0.0)
            tailOff = 1.0;
    }
    else
    {
        finishNote();
    }
}

void SineWaveVoice::finishNote() noexcept
{
    clearCurrentNote();
    soundingNote.store (-1, relaxed);
    angleDelta.store (0.0, relaxed);
}

void SineWaveVoice::pitchWheelMoved (int) {}
void SineWaveVoice::controllerMoved (int, int) {}

void SineWaveVoice::setFrequency (double hz) noexcept
{
    const auto cycles = hz / getSampleRate();
    frequency.store (hz, relaxed);
    cyclesPerSample.store (cycles, relaxed);
    angleDelta.store (cycles * juce::MathConstants<double>::twoPi, relaxed);
}

void SineWaveVoice::setLfoRate (double radiansPerSecond) noexcept
{
    lfoAngleDelta.store (radiansPerSecond / getSampleRate(), relaxed);
}

//==============================================================================
namespace
{
/** Two doubles side by side in one SSE or NEON register (the compiler's vector extension):
    the tone in the first lane, the LFO in the second. */
using Pair = double __attribute__ ((vector_size (16)));

/** The sines of both phases, sample after sample, by the recurrence
    s[n + 1] = 2 cos (step) s[n] - s[n - 1]: one multiplication and one subtraction a
    sample for both instead of two sines. Started afresh from the exact phases for every
    part of a block, so its rounding error (a few ulps over a part) never builds up. */
class SinePair
{
public:
    SinePair (Pair first, Pair beforeFirst, Pair twiceCosineOfStep) noexcept
        : current (first), previous (beforeFirst), twoCos (twiceCosineOfStep) {}

    /** The sines at the current phases; moves both on by one step. */
    Pair next() noexcept
    {
        const auto value = current;
        current = twoCos * current - previous;
        previous = value;
        return value;
    }

private:
    Pair current, previous, twoCos;
};

/** The sines and cosines of both phases and both steps, once a part; the recurrences start
    from them by the angle-sum formulas. */
struct Angles
{
    Angles (Pair phases, Pair steps) noexcept
    {
        for (int lane = 0; lane < 2; ++lane)
        {
            sine[lane] = std::sin (phases[lane]);
            cosine[lane] = std::cos (phases[lane]);
            stepSine[lane] = std::sin (steps[lane]);
            stepCosine[lane] = std::cos (steps[lane]);
        }
    }

    /** Sample by sample. */
    SinePair everySample() const noexcept
    {
        return { sine, sine * stepCosine - cosine * stepSine, 2.0 * stepCosine };
    }

    /** The even samples, and the odd ones: twice the step each. */
    SinePair evenSamples() const noexcept { return { sine, sine * doubleCosine() - cosine * doubleSine(), 2.0 * doubleCosine() }; }
    SinePair oddSamples() const noexcept
    {
        return { sine * stepCosine + cosine * stepSine, sine * stepCosine - cosine * stepSine, 2.0 * doubleCosine() };
    }

private:
    Pair doubleSine() const noexcept   { return 2.0 * stepSine * stepCosine; }
    Pair doubleCosine() const noexcept { return 1.0 - 2.0 * stepSine * stepSine; }

    Pair sine {}, cosine {}, stepSine {}, stepCosine {};
};
} // namespace

void SineWaveVoice::renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    // The steps are read once a block: a new pitch or LFO speed is heard from the next block.
    const auto step = angleDelta.load (relaxed);
    const auto lfoStep = lfoAngleDelta.load (relaxed);

    if (step == 0.0)
        return;

    float part[partLength];

    for (auto at = startSample, end = startSample + numSamples; at < end;)
    {
        const auto wanted = juce::jmin (partLength, end - at);
        const auto written = renderPart (part, wanted, step, lfoStep);

        for (int channel = buffer.getNumChannels(); --channel >= 0;)
            juce::FloatVectorOperations::add (buffer.getWritePointer (channel, at), part, written);

        if (written < wanted)
            return; // the tail-off has ended: the rest of the block stays untouched

        at += written;
    }
}

int SineWaveVoice::renderPart (float* out, int numSamples, double step, double lfoStep) noexcept
{
    // Each sample is sin (currentAngle) * level [* tailOff] * sin (lfoAngle) in double, as
    // if each sine were taken afresh; the phases themselves still grow by one addition a
    // sample, side by side, so they stay exactly what that would give.
    Pair phases { currentAngle, lfoAngle };
    const Pair steps { step, lfoStep };
    auto written = numSamples;
    auto finished = false;

    const Angles angles (phases, steps);

    if (tailOff > 0.0)
    {
        auto sines = angles.everySample();

        for (int i = 0; i < numSamples; ++i)
        {
            const auto s = sines.next();
            out[i] = (float) (s[0] * level * tailOff * s[1]);
            phases += steps;
            tailOff *= tailOffFactor;

            if (tailOff <= tailOffEnd)
            {
                written = i + 1;
                finished = true;
                break;
            }
        }
    }
    else
    {
        // Even and odd samples from two recurrences of twice the step, which the processor
        // runs side by side rather than one after the other.
        auto even = angles.evenSamples(), odd = angles.oddSamples();
        int i = 0;

        for (; i + 1 < numSamples; i += 2)
        {
            const auto s = even.next(), t = odd.next();
            out[i] = (float) (s[0] * level * s[1]);
            out[i + 1] = (float) (t[0] * level * t[1]);
            phases += steps;
            phases += steps;
        }

        if (i < numSamples)
        {
            const auto s = even.next();
            out[i] = (float) (s[0] * level * s[1]);
            phases += steps;
        }
    }

    currentAngle = phases[0];
    lfoAngle = phases[1];

    if (finished)
        finishNote();

    return written;
}
