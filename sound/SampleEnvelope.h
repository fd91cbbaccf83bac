#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

//==============================================================================
/**
    juce::ADSR's envelope, step for step, but telling which stage it is in and giving its
    levels a stretch of frames at a time.

    A stage that runs as it always does (the attack from silence, the release from the
    sustain level) yields the same levels every time for a given sound: they are stepped
    once, when the sound is made (Ramps), and a voice reads them from there instead of
    stepping them again on every note. Any other run (a release during the attack, a
    second release) is stepped frame by frame, as before; the levels are the same floats
    either way.
*/
class SampleEnvelope
{
public:
    enum class Stage { idle, attack, decay, sustain, release };

    /** The levels of the attack from silence and of the release from the sustain level,
        frame by frame, up to and including the frame on which the stage ends. A stage
        that does not end within `longestRamp` frames has none (it is stepped). */
    struct Ramps
    {
        std::vector<float> attack, release;
    };

    static constexpr int longestRamp = 1 << 14;

    /** The ramps of an envelope started at `sampleRate` with these parameters. */
    static Ramps makeRamps (double sampleRate, const juce::ADSR::Parameters&);

    /** Starts from silence. `ramps`, if given, must have been made from the same rate and
        parameters and must outlive the note. */
    void start (double sampleRate, const juce::ADSR::Parameters&, const Ramps* ramps = nullptr) noexcept;
    void release() noexcept;
    void reset() noexcept;

    /** The levels of the coming frames: at most `most`, and no further than the frame on
        which the stage changes. `count` is set to how many. They are read from the ramps
        where the stage runs as they do, else stepped into `scratch`, which has room for
        `most`. */
    const float* nextLevels (float* scratch, int most, int& count) noexcept;

    Stage getStage() const noexcept        { return stage; }
    float getSustainLevel() const noexcept { return parameters.sustain; }

private:
    float step() noexcept;
    void advanceStage() noexcept;
    void follow (const std::vector<float>& levels) noexcept;

    Stage stage = Stage::idle;
    juce::ADSR::Parameters parameters;
    double sampleRate = 44100.0;
    float level = 0.0f, attackRate = 0.0f, decayRate = 0.0f, releaseRate = 0.0f;

    const Ramps* ramps = nullptr;
    const float* ramp = nullptr; // the levels still to come of the ramp being followed
    int rampLeft = 0;
};
