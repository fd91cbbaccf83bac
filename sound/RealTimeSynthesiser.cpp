/*
 * Chooses the voice a new note takes over when none is free. One pass finds the lowest and highest
 * held notes, then a series of scans runs from the most to the least preferred kind of voice, and
 * the first match wins, so their order is the policy.
 */
#include "sound/RealTimeSynthesiser.h"

RealTimeSynthesiser::~RealTimeSynthesiser() = default;

template <typename Predicate>
juce::SynthesiserVoice* RealTimeSynthesiser::oldestVoice (juce::SynthesiserSound* soundToPlay, Predicate&& accepts) const
{
    juce::SynthesiserVoice* oldest = nullptr;

    // The comparison is strict, so the earlier voice in the list wins a tie. Null means no voice
    // was accepted, which sends the caller on to its next rule.
    for (auto* voice : voices)
        if (voice->canPlaySound (soundToPlay) && accepts (*voice))
            if (oldest == nullptr || voice->wasStartedBefore (*oldest))
                oldest = voice;

    return oldest;
}

juce::SynthesiserVoice* RealTimeSynthesiser::findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                                               int, int midiNoteNumber) const
{
    // Called by findFreeVoice under the synthesiser's lock.

    // The lowest and the highest note still held are protected...
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;

    for (auto* voice : voices)
    {
        // Released notes earn no protection. With 48, 60 and 72 held, 48 becomes low and 72 top,
        // leaving 60 open to stealing.
        if (! voice->canPlaySound (soundToPlay) || voice->isPlayingButReleased())
            continue;

        const auto note = voice->getCurrentlyPlayingNote();

        if (low == nullptr || note < low->getCurrentlyPlayingNote())
            low = voice;

        if (top == nullptr || note > top->getCurrentlyPlayingNote())
            top = voice;
    }

    // ...but a single sounding note only once, as the lowest.
    if (top == low)
        top = nullptr;

    const auto unprotected = [low, top] (const juce::SynthesiserVoice& v) { return &v != low && &v != top; };

    using Voice = juce::SynthesiserVoice;

    // Protection is not asked for here: repeating a held lowest note retakes its own voice.
    if (auto* found = oldestVoice (soundToPlay, [=] (const Voice& v) { return v.getCurrentlyPlayingNote() == midiNoteNumber; }))
        return found;

    if (auto* found = oldestVoice (soundToPlay, [=] (const Voice& v) { return unprotected (v) && v.isPlayingButReleased(); }))
        return found;

    if (auto* found = oldestVoice (soundToPlay, [=] (const Voice& v) { return unprotected (v) && ! v.isKeyDown(); }))
        return found;

    if (auto* found = oldestVoice (soundToPlay, unprotected))
        return found;

    // Reached when only protected voices are left: with 48 and 72 held on two voices, 72 goes and
    // the bass stays.
    return top != nullptr ? top : low;
}
