#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

//==============================================================================
/**
    A Synthesiser that may be sent note-ons on the audio thread.

    When every voice is busy, a note-on steals one. The stock voice stealing frees and
    regrows a list of voices each time it runs, which allocates; this one picks the
    same voice by the same rules (oldest note of that pitch, then the oldest released
    note, then the oldest note without a finger on it, then the oldest unprotected
    note, the lowest and highest sounding notes being protected) with plain scans of
    the voices, and allocates nothing.
*/
class RealTimeSynthesiser : public juce::Synthesiser
{
public:
    RealTimeSynthesiser() = default;
    ~RealTimeSynthesiser() override;

protected:
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                              int midiChannel,
                                              int midiNoteNumber) const override;

private:
    template <typename Predicate>
    juce::SynthesiserVoice* oldestVoice (juce::SynthesiserSound* soundToPlay, Predicate&& accepts) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RealTimeSynthesiser)
};
