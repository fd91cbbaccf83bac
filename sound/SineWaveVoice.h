#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

//==============================================================================
/**
    A sine tone ring-modulated by a slow sine LFO, for the rotaries.

    A note sustains until it is stopped, then dies away exponentially within 528
    samples. The engine bends a sounding voice's pitch and LFO speed from the message
    thread while the audio thread renders it, so the fields it writes are atomic; the
    renderer reads them once a block.

    Both phases grow unwrapped, one addition a sample. The sines of them come from a
    recurrence restarted from the exact phases every few hundred samples rather than
    from a sine per sample, which gives the same output to within a millionth.
*/
class SineWaveVoice : public juce::SynthesiserVoice
{
public:
    SineWaveVoice() = default;
    ~SineWaveVoice() override;

    bool canPlaySound (juce::SynthesiserSound*) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int newPitchWheelValue) override;
    void controllerMoved (int controllerNumber, int newControllerValue) override;
    void renderNextBlock (juce::AudioBuffer<float>&, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    /** Sets the tone's frequency in Hz, keeping both phases. */
    void setFrequency (double hz) noexcept;

    /** Sets the LFO's speed in radians per second, keeping its phase. */
    void setLfoRate (double radiansPerSecond) noexcept;

    /** The note this voice sounds, or -1 once it is free. Unlike the synthesiser's own
        record of it, this may be read from any thread without the synthesiser's lock. */
    int getSoundingNote() const noexcept { return soundingNote.load (std::memory_order_relaxed); }

    //==============================================================================
    /** A released note's factor falls by this much per sample... */
    static constexpr double tailOffFactor = 0.99;
    /** ...and the voice frees itself once it is at or below this. */
    static constexpr double tailOffEnd = 0.005;

    // Written by startNote and by the engine's setPitch and setLFO, read while rendering.
    std::atomic<double> angleDelta { 0.0 };
    std::atomic<double> lfoAngleDelta { 0.0 };
    std::atomic<double> frequency { 0.0 };
    std::atomic<double> cyclesPerSample { 0.0 };

    // Only touched under the synthesiser's lock.
    double currentAngle = 0.0;
    double level = 0.0;
    double tailOff = 1.0;
    double lfoAngle = 0.0;

private:
    std::atomic<int> soundingNote { -1 };

    /** Samples rendered at a time, each part started from the exact phases. */
    static constexpr int partLength = 512;

    void finishNote() noexcept;

    /** Writes up to `numSamples` of the voice's output into `out` and moves the phases
        on; returns how many it wrote, fewer when the tail-off ends. */
    int renderPart (float* out, int numSamples, double step, double lfoStep) noexcept;

    JUCE_LEAK_DETECTOR (SineWaveVoice)
};
