#pragma once

#include "sound/SampleEnvelope.h"
#include "sound/SampleSound.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>

//==============================================================================
/**
    A SamplerVoice that frees itself as soon as it falls silent.

    JUCE's SamplerVoice keeps rendering a note whose release has ended until the end of
    its sample, adding silence and holding its place in the voice pool, so that a busy
    pool steals voices that can still be heard. This voice plays a SampleSound with the
    same arithmetic, sample for sample, and frees itself on the frame on which its
    release ends (or its sample does).

    A sample played at its recorded rate (nearly every note of the program) into a stereo
    output is added a stretch of frames at a time: with one gain per channel while the
    envelope holds at its sustain level, as FloatVectorOperations::addWithMultiply adds it,
    and with a gain per frame while it moves. These are the same products and sums as
    frame by frame, at a fraction of the cost. Such a stretch is read from the sound's
    16-bit copy where it has one (each value converted to the very float JUCE reads), and
    added eight frames at a time where the processor has AVX2.

    A SamplerSound that is not a SampleSound is played by JUCE's SamplerVoice as before.
*/
class SampleVoice : public juce::SamplerVoice
{
public:
    SampleVoice();
    ~SampleVoice() override;

    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void renderNextBlock (juce::AudioBuffer<float>&, int startSample, int numSamples) override;
    using juce::SamplerVoice::renderNextBlock;

private:
    /** Renders a note played at its recorded rate into a stereo output. */
    void renderAtRecordedRate (float* outL, float* outR, int numSamples) noexcept;

    /** Adds a stretch of frames of a note played at its recorded rate into a stereo output,
        reading `inL` and `inR` (the sample's channels, from its first frame); returns how many. */
    template <typename Sample>
    int addFramesAtRecordedRate (float* outL, float* outR, const Sample* inL, const Sample* inR, int numSamples) noexcept;

    /** Renders frame by frame, at any pitch, into a mono or stereo output. */
    void renderFrameByFrame (float* outL, float* outR, int numSamples) noexcept;

    /** Frees the voice. */
    void finishNote() noexcept;

    const SampleSound* sound = nullptr;   // the SampleSound playing, if any
    bool stockVoicePlays = false;         // another SamplerSound, which the base class plays

    // The sound's data, read once per note: its frames as floats (the right channel null
    // for a mono sample) and, if it has them, as 16-bit values.
    const float* floatL = nullptr;
    const float* floatR = nullptr;
    const std::int16_t* shortL = nullptr;
    const std::int16_t* shortR = nullptr;
    int soundLength = 0;

    double pitchRatio = 0.0;
    double sourceSamplePosition = 0.0;
    float lgain = 0.0f, rgain = 0.0f;
    SampleEnvelope envelope;

    JUCE_LEAK_DETECTOR (SampleVoice)
};
