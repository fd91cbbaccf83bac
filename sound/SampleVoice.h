#pragma once

#include "sound/SampleSound.h"

#include <juce_audio_formats/juce_audio_formats.h>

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
    frame by frame, at a fraction of the cost.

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
    //==============================================================================
    /** juce::ADSR's envelope, step for step, but telling which stage it is in. */
    class Envelope
    {
    public:
        enum class Stage { idle, attack, decay, sustain, release };

        void start (double sampleRate, const juce::ADSR::Parameters&) noexcept;
        void release() noexcept;
        void reset() noexcept;
        float next() noexcept;

        Stage getStage() const noexcept      { return stage; }
        float getSustainLevel() const noexcept { return parameters.sustain; }

    private:
        void advanceStage() noexcept;

        Stage stage = Stage::idle;
        juce::ADSR::Parameters parameters;
        double sampleRate = 44100.0;
        float level = 0.0f, attackRate = 0.0f, decayRate = 0.0f, releaseRate = 0.0f;
    };

    /** Adds a stretch of frames of a note played at its recorded rate into a stereo output;
        returns how many. */
    int addFramesAtRecordedRate (float* outL, float* outR, int numSamples) noexcept;

    /** Frees the voice. */
    void finishNote() noexcept;

    const SampleSound* sound = nullptr;   // the SampleSound playing, if any
    bool stockVoicePlays = false;         // another SamplerSound, which the base class plays

    double pitchRatio = 0.0;
    double sourceSamplePosition = 0.0;
    float lgain = 0.0f, rgain = 0.0f;
    Envelope envelope;

    JUCE_LEAK_DETECTOR (SampleVoice)
};
