/*
 * Feeds one seeded sequence of note-ons, note-offs and renders to a stock juce::Synthesiser and a
 * RealTimeSynthesiser, and compares the notes their voices hold after each step. Both get the same
 * voices and sound from setUp, and playingNotes lists the notes in voice order, so a different
 * choice of voice shows at the step that made it.
 */
#include "sound/RealTimeSynthesiser.h"
#include "sound/SineWaveSound.h"
#include "sound/SineWaveVoice.h"

#include <gtest/gtest.h>

namespace
{
void setUp (juce::Synthesiser& synth, int numVoices)
{
    synth.setCurrentPlaybackSampleRate (44100.0);

    for (int i = 0; i < numVoices; ++i)
        synth.addVoice (new SineWaveVoice());

    synth.addSound (new SineWaveSound());
}

std::vector<int> playingNotes (const juce::Synthesiser& synth)
{
    std::vector<int> notes;

    for (int i = 0; i < synth.getNumVoices(); ++i)
        notes.push_back (synth.getVoice (i)->getCurrentlyPlayingNote());

    return notes;
}
} // namespace

TEST (RealTimeSynthesiser, StealsTheSameVoicesAsTheStockSynthesiser)
{
    // Random note-ons and released notes, rendered only now and then, so that voices are
    // often all busy, some held and some dying away; with one and two voices every voice
    // may be protected.
    for (const int numVoices : { 1, 2, 4 })
    {
        SCOPED_TRACE (numVoices);
        juce::Synthesiser stock;
        RealTimeSynthesiser ours;
        setUp (stock, numVoices);
        setUp (ours, numVoices);

        // The fixed seed makes each run, and each voice count, replay the same steps, so a failing
        // step number can be reproduced.
        juce::Random random (1234);
        juce::AudioBuffer<float> buffer (1, 64);
        int steals = 0;

        for (int step = 0; step < 5000; ++step)
        {
            const auto note = 40 + random.nextInt (24);
            // Of ten equally likely values, 0 to 5 start a note, 6 to 8 release one and only 9
            // renders.
            const auto action = random.nextInt (10);

            const auto allBusy = [] (const juce::Synthesiser& s)
            {
                for (int i = 0; i < s.getNumVoices(); ++i)
                    if (! s.getVoice (i)->isVoiceActive())
                        return false;

                return true;
            };

            if (action < 6)
            {
                // Counted before the note-on, which would itself change which voices are busy.
                steals += allBusy (stock) ? 1 : 0;
                stock.noteOn (1, note, 1.0f);
                ours.noteOn (1, note, 1.0f);
            }
            else if (action < 9)
            {
                stock.noteOff (1, note, 1.0f, true);
                ours.noteOff (1, note, 1.0f, true);
            }
            else
            {
                stock.renderNextBlock (buffer, {}, 0, 64);
                ours.renderNextBlock (buffer, {}, 0, 64);
            }

            ASSERT_EQ (playingNotes (ours), playingNotes (stock)) << "step " << step;
        }

        EXPECT_GT (steals, 1000);
    }
}
