#include "sound/SampleSound.h"

#include <cmath>

namespace
{
/** The loaded data as 16-bit values, channel after channel, if every value is k / 32768
    for a 16-bit k (a negative zero is not); empty otherwise. */
std::vector<std::int16_t> shortSamplesOf (const juce::AudioBuffer<float>& data)
{
    std::vector<std::int16_t> shorts ((size_t) data.getNumChannels() * (size_t) data.getNumSamples());
    auto* into = shorts.data();

    for (int channel = 0; channel < data.getNumChannels(); ++channel)
    {
        const auto* values = data.getReadPointer (channel);

        for (int i = 0; i < data.getNumSamples(); ++i)
        {
            const auto value = values[i];
            const auto scaled = value * 32768.0f; // exact: a power of two

            // Compared as floats, which a NaN fails.
            if (! (scaled >= -32768.0f && scaled <= 32767.0f))
                return {};

            const auto k = (std::int16_t) scaled;

            if ((float) k * SampleSound::shortSampleScale != value || std::signbit (value) != (k < 0))
                return {};

            *into++ = k;
        }
    }

    return shorts;
}
} // namespace

SampleSound::SampleSound (const juce::String& soundName,
                          juce::AudioFormatReader& source,
                          const juce::BigInteger& notes,
                          int root,
                          double attackSeconds,
                          double releaseSeconds,
                          double longestSeconds)
    : juce::SamplerSound (soundName, source, notes, root, attackSeconds, releaseSeconds, longestSeconds),
      sourceSampleRate (source.sampleRate),
      rootNote (root)
{
    // The base class loads length + 4 frames, and sets the attack and release only then.
    if (auto* loaded = getAudioData())
    {
        length = loaded->getNumSamples() - 4;
        envelope.attack = (float) attackSeconds;
        envelope.release = (float) releaseSeconds;
        ramps = SampleEnvelope::makeRamps (sourceSampleRate, envelope);
        shortSamples = shortSamplesOf (*loaded);
    }
}

SampleSound::~SampleSound() = default;

const std::int16_t* SampleSound::getShortSamples (int channel) const noexcept
{
    const auto* loaded = getAudioData();

    if (shortSamples.empty() || loaded == nullptr || ! juce::isPositiveAndBelow (channel, loaded->getNumChannels()))
        return nullptr;

    return shortSamples.data() + (size_t) channel * (size_t) loaded->getNumSamples();
}
