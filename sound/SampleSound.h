#pragma once

#include "sound/SampleEnvelope.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <vector>

//==============================================================================
/**
    A SamplerSound that also tells its voices what JUCE's SamplerSound keeps to its own
    voice class: the rate the sample was recorded at, the note it plays at that rate,
    how many frames it holds and its envelope. SampleVoice plays it from those.

    The envelope is fixed at construction (attack and release as given, no decay, full
    sustain); setEnvelopeParameters, which JUCE's class does not let us read back, is
    not used. Its attack and release ramps are stepped here, once for all the notes.

    A sample read from a 16-bit file holds only values k / 32768: it is kept a second
    time as those 16-bit k, half the memory for a voice to read as it plays (a voice
    playing many long samples at once waits on memory more than it computes).
*/
class SampleSound : public juce::SamplerSound
{
public:
    /** As juce::SamplerSound's constructor: loads at most `longestSeconds` of `source`. */
    SampleSound (const juce::String& name,
                 juce::AudioFormatReader& source,
                 const juce::BigInteger& notes,
                 int rootNote,
                 double attackSeconds,
                 double releaseSeconds,
                 double longestSeconds);

    ~SampleSound() override;

    double getSourceSampleRate() const noexcept                 { return sourceSampleRate; }
    int getRootNote() const noexcept                            { return rootNote; }

    /** Frames of the sample; the audio data holds four silent frames more. 0 when nothing
        could be loaded (no audio data), in which case no voice plays the sound. */
    int getLength() const noexcept                              { return length; }

    const juce::ADSR::Parameters& getEnvelope() const noexcept  { return envelope; }

    /** The envelope's attack and release, stepped once (SampleEnvelope). */
    const SampleEnvelope::Ramps& getEnvelopeRamps() const noexcept { return ramps; }

    /** Channel `channel` of the loaded data (its silent frames included) as 16-bit values
        k, each standing for k / 32768 exactly; null if a value of the data is not one. */
    const std::int16_t* getShortSamples (int channel) const noexcept;

    /** The scale from a short sample to the float it stands for. */
    static constexpr float shortSampleScale = 1.0f / 32768.0f;

private:
    double sourceSampleRate;
    int rootNote;
    int length = 0;
    juce::ADSR::Parameters envelope;
    SampleEnvelope::Ramps ramps;
    std::vector<std::int16_t> shortSamples; // channel after channel, or empty

    JUCE_LEAK_DETECTOR (SampleSound)
};
