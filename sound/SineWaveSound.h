#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

//==============================================================================
/** The sound of the sine synthesiser: it answers every note on every channel. */
class SineWaveSound : public juce::SynthesiserSound
{
public:
    SineWaveSound() = default;
    ~SineWaveSound() override;

    bool appliesToNote (int midiNoteNumber) override;
    bool appliesToChannel (int midiChannel) override;
};
