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
void SineWaveVoice::addToAllChannels (juce::AudioBuffer<float>& buffer, int sample, float value) noexcept
{
    for (int channel = buffer.getNumChannels(); --channel >= 0;)
        buffer.addSample (channel, sample, value);
}

void SineWaveVoice::renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (angleDelta.load (relaxed) == 0.0)
        return;

    const auto end = startSample + numSamples;

    if (tailOff > 0.0)
    {
        for (auto sample = startSample; sample < end; ++sample)
        {
            const auto value = (float) (std::sin (currentAngle) * level * tailOff * std::sin (lfoAngle));
            addToAllChannels (buffer, sample, value);

            currentAngle += angleDelta.load (relaxed);
            lfoAngle += lfoAngleDelta.load (relaxed);

            tailOff *= tailOffFactor;

            if (tailOff <= tailOffEnd)
            {
                finishNote();
                break;
            }
        }

        return;
    }

    for (auto sample = startSample; sample < end; ++sample)
    {
        const auto value = (float) (std::sin (currentAngle) * level * std::sin (lfoAngle));
        addToAllChannels (buffer, sample, value);

        currentAngle += angleDelta.load (relaxed);
        lfoAngle += lfoAngleDelta.load (relaxed);
    }
}
