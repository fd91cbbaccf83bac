#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

//==============================================================================
/**
    A SamplerSound that also tells its voices what JUCE's SamplerSound keeps to its own
    voice class: the rate the sample was recorded at, the note it plays at that rate,
    how many frames it holds and its envelope. SampleVoice plays it from those.

    The envelope is fixed at construction (attack and release as given, no decay, full
    sustain); setEnvelopeParameters, which JUCE's class does not let us read back, is
    not used.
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

private:
    double sourceSampleRate;
    int rootNote;
    int length = 0;
    juce::ADSR::Parameters envelope;

    JUCE_LEAK_DETECTOR (SampleSound)
};
