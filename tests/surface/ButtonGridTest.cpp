#include "sound/AudioEngine.h"
#include "helpers/FixtureSampleSet.h"
#include "helpers/SignalMeasure.h"
#include "surface/ButtonGrid.h"
#include "surface/Pad.h"
#include "surface/VornaGraph.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
/** A pad grid playing the fixture set, whose samples last long enough that a voice
    plays until its note ends; the engine rendered by hand, the hold timer called by hand. */
class ButtonGridTest : public ::testing::Test
{
protected:
    ButtonGridTest() { engine.prepareToPlay (512, 44100.0); }

    /** The onsets of the notes that start in the next `numSamples`. */
    std::vector<SignalMeasure::Onset> render (int numSamples = 512)
    {
        juce::AudioBuffer<float> block (2, numSamples);
        engine.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, numSamples));
        return SignalMeasure::nonZeroSamples (block);
    }

    /** The note that starts at each onset (notes starting together add up). */
    static std::vector<int> notesOf (const std::vector<SignalMeasure::Onset>& onsets)
    {
        std::vector<int> notes;

        for (const auto& onset : onsets)
            notes.push_back (FixtureSampleSet::noteFromOnset (onset.value));

        return notes;
    }

    /** Notes whose key is down on the sample synthesiser. */
    std::set<int> held() const { return notes ([] (const juce::SynthesiserVoice& v) { return v.isKeyDown(); }); }

    /** Notes that a voice of the sample synthesiser plays, held or fading (JUCE's sampler
        voice keeps playing silence after its release until the sample ends). */
    std::set<int> sounding() const { return notes ([] (const juce::SynthesiserVoice& v) { return v.isVoiceActive(); }); }

    void hold (int padIndex, int calls)
    {
        for (int i = 0; i < calls; ++i)
            grid.timerCallback (padIndex);
    }

    bool repeats (int padIndex) const { return grid.getPad (padIndex)->getRepeat(); }

    FixtureSampleSet set { 8192 };
    AudioEngine engine { set.getFolder() };
    ButtonGrid grid { &engine };

private:
    template <typename Predicate>
    std::set<int> notes (Predicate&& accepts) const
    {
        std::set<int> result;

        for (int i = 0; i < engine.sampleSynth.getNumVoices(); ++i)
            if (const auto* voice = engine.sampleSynth.getVoice (i); accepts (*voice))
                result.insert (voice->getCurrentlyPlayingNote());

        return result;
    }
};
} // namespace

//==============================================================================
TEST (ButtonGridLayout, PadZeroBottomLeftPadFifteenTopRight)
{
    // Positions come from the bounds: a pad's getX() and getY() are where the finger lies.
    VornaGraph graph (nullptr);
    graph.setSize (SurfaceLayout::width, SurfaceLayout::height);
    auto& grid = graph.element<SurfaceLayout::Kind::padGrid>();
    std::set<Pad*> pads;

    for (int i = 0; i < ButtonGrid::numPads; ++i)
    {
        auto* pad = grid.getPad (i);
        ASSERT_NE (pad, nullptr);
        EXPECT_EQ (graph.getPad (i), pad);
        pads.insert (pad);

        const int row = 3 - i / 4, column = i % 4;
        EXPECT_EQ (pad->getBounds(), juce::Rectangle<int> (5 + 108 * column, 5 + 108 * row, 100, 100)) << "pad " << i;
        EXPECT_EQ (grid.getIndexOfChildComponent (pad), row * 4 + column) << "pads are created row by row from the top";
    }

    EXPECT_EQ (pads.size(), 16u);
    EXPECT_EQ (graph.getLocalPoint (graph.getPad (0), juce::Point<int>()), juce::Point<int> (278, 346));
    EXPECT_EQ (graph.getLocalPoint (graph.getPad (15), juce::Point<int>()), juce::Point<int> (602, 22));
    EXPECT_EQ (grid.getPad (16), nullptr);
    EXPECT_EQ (grid.getPad (-1), nullptr);
}

TEST_F (ButtonGridTest, TouchPlaysBankZeroAndReleaseEndsThePadInEveryBank)
{
    for (const int pad : { 0, 5, 15 })
    {
        const int neighbour = (pad + 1) % 16;
        SCOPED_TRACE ("pad " + std::to_string (pad));

        grid.setPadState (pad, true);
        EXPECT_TRUE (grid.getPad (pad)->getState());
        const auto onsets = render();
        ASSERT_EQ (onsets.size(), 1u);
        EXPECT_EQ (onsets[0].value, FixtureSampleSet::onsetOfNote (36 + pad)) << "bank 0 at velocity 100/127";

        // The pad's notes in the other banks, as its repeats play them, and a neighbour held.
        for (int bank = 1; bank < 4; ++bank)
            engine.sampleSynth.noteOn (1, 36 + 16 * bank + pad, AudioEngine::noteVelocity);

        grid.setPadState (neighbour, true);
        render();
        EXPECT_EQ (held(), (std::set<int> { 36 + pad, 52 + pad, 68 + pad, 84 + pad, 36 + neighbour }));

        grid.setPadState (pad, false);
        EXPECT_FALSE (grid.getPad (pad)->getState());
        EXPECT_EQ (held(), (std::set<int> { 36 + neighbour }));
        EXPECT_EQ (sounding(), (std::set<int> { 36 + pad, 52 + pad, 68 + pad, 84 + pad, 36 + neighbour }))
            << "released with their tail, not cut";

        grid.setPadState (neighbour, false);
        engine.sampleSynth.allNotesOff (0, false);
    }
}

TEST_F (ButtonGridTest, ATouchAgainPlaysAgain)
{
    grid.setPadState (7, true);
    EXPECT_EQ (notesOf (render()), std::vector<int> { 43 });
    grid.setPadState (7, true);
    EXPECT_EQ (notesOf (render()), std::vector<int> { 43 });
}

TEST_F (ButtonGridTest, HoldSetsRepeatOnThe353rdTimerCall)
{
    grid.setPadState (3, true);
    EXPECT_TRUE (grid.isTimerRunning (3));
    EXPECT_EQ (grid.getTimerInterval (3), 1);

    hold (3, 352);
    EXPECT_FALSE (repeats (3));
    hold (3, 1);
    EXPECT_TRUE (repeats (3));
    hold (3, 100);
    EXPECT_TRUE (repeats (3)) << "stays set while held";
    EXPECT_FALSE (repeats (4)) << "each pad counts its own calls";

    grid.setPadState (3, false);
    EXPECT_FALSE (repeats (3));
    EXPECT_FALSE (grid.isTimerRunning (3));

    // A new touch counts from the start again, also without a release in between.
    grid.setPadState (3, true);
    hold (3, 352);
    EXPECT_FALSE (repeats (3));
    hold (3, 1);
    EXPECT_TRUE (repeats (3));

    grid.setPadState (3, true);
    EXPECT_FALSE (repeats (3)) << "a touch leaves repeat mode";
    hold (3, 352);
    EXPECT_FALSE (repeats (3));
    hold (3, 1);
    EXPECT_TRUE (repeats (3));
}

TEST_F (ButtonGridTest, IgnoresPadIndicesOutsideTheGrid)
{
    for (const int index : { -36, -1, 16, 63 })
    {
        grid.setPadState (index, true);
        grid.setX (index, 10.0f);
        grid.setY (index, 10.0f);
        grid.setPressure (index, 10.0f);
        grid.timerCallback (index);
        EXPECT_FALSE (grid.isTimerRunning (index));
        grid.setPadState (index, false);
    }

    EXPECT_EQ (notesOf (render()), std::vector<int> {});

    for (int i = 0; i < ButtonGrid::numPads; ++i)
    {
        const auto* pad = grid.getPad (i);
        EXPECT_FALSE (pad->getState() || pad->getRepeat());
        EXPECT_EQ (pad->getPressure(), 0.0f);
        EXPECT_EQ (pad->getXPos(), 63.0f);
    }
}
