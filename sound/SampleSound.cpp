#include "sound/SampleSound.h"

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
    }
}

SampleSound::~SampleSound() = default;
