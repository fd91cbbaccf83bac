// The renderer's performance clock: the device link's port watch and level feedback and the
// pads' holds run on performance time, not on the wall clock.

#include "render/RenderTestKit.h"

#include "app/Instrument.h"
#include "device/MidiManager.h"
#include "offline/OfflineRenderer.h"
#include "surface/Pad.h"
#include "surface/VornaGraph.h"

#include <gtest/gtest.h>

namespace
{
PerformanceFile read (const PerformanceScore& score, double endBeat)
{
    const auto bytes = score.toMidiFile (endBeat);
    PerformanceFile file;
    EXPECT_TRUE (PerformanceFile::parse (bytes.getData(), bytes.getSize(), file).wasOk());
    return file;
}

RenderTime::Time timeOfNote (const PerformanceFile& file, int note, bool on)
{
    for (const auto& e : file.events)
        if (e.message.isNoteOnOrOff() && e.message.getNoteNumber() == note && e.message.isNoteOn() == on)
            return e.time;

    ADD_FAILURE() << "no note " << note;
    return 0;
}

constexpr RenderTime::Time ms = RenderTime::perMillisecond;
} // namespace

TEST (RenderClock, AHoldTakesExactly353MillisecondsOfPerformanceTime)
{
    // Pad 5 is held; pad 6 is let go half a millisecond before its hold would end.
    PerformanceScore score;
    score.padTouch (0, 1.0, 5, 30, 90, 20);
    score.padTouch (0, 2.0, 6, 30, 90, 20);
    score.padRelease (0, 2.0 + PerformanceScore::beatsFromSeconds (0.3525), 6);
    const auto file = read (score, 4.0);

    OfflineRenderer renderer (RenderTestKit::sampleSet(), file);
    auto& surface = renderer.getInstrument().getSurface();
    const auto touch5 = timeOfNote (file, 36 + 5, true);
    const auto touch6 = timeOfNote (file, 36 + 6, true);

    renderer.handleUntil (touch5);
    ASSERT_TRUE (surface.getPad (5)->getState()) << "the touch reached the pad";

    renderer.handleUntil (touch5 + 353 * ms - 1);
    EXPECT_FALSE (surface.getPad (5)->getRepeat()) << "a unit of time before the hold ends";

    renderer.handleUntil (touch5 + 353 * ms);
    EXPECT_TRUE (surface.getPad (5)->getRepeat()) << "353 ms after the touch";

    renderer.handleUntil (touch6 + 400 * ms);
    EXPECT_FALSE (surface.getPad (6)->getRepeat()) << "released before its hold ended";
    EXPECT_TRUE (surface.getPad (5)->getRepeat());
}

TEST (RenderClock, TheProgramSendsItsPresetAtTheStartItsLevelEvery100MsAndAnswersTheReport)
{
    PerformanceScore score;
    score.presetReport (0, 1.0);
    constexpr double endBeat = 2.0;
    const auto file = read (score, endBeat);
    const auto reportAt = file.events.at (0).time;

    const auto out = RenderTestKit::render (score, endBeat, { {}, {}, true });
    ASSERT_EQ (out.status, 0) << out.messages;

    const auto preset = juce::MidiMessage::createSysExMessage (MidiManager::loadPreset1.data(), (int) MidiManager::loadPreset1.size());
    auto isPreset = [&] (const juce::MidiMessage& m)
    {
        return m.getRawDataSize() == preset.getRawDataSize()
            && std::memcmp (m.getRawData(), preset.getRawData(), (size_t) preset.getRawDataSize()) == 0;
    };

    // Times in the outgoing file are whole milliseconds.
    std::vector<RenderTime::Time> presets, levelTicks;
    const auto& sent = out.sent.events;

    for (size_t i = 0; i < sent.size(); ++i)
    {
        const auto& m = sent[i].message;

        if (isPreset (m))
        {
            presets.push_back (sent[i].time);
            continue;
        }

        ASSERT_TRUE (m.isController() && m.getChannel() == 1) << i;

        // Eight controllers, 1 2 3 4 8 9 10 11, one value, one time.
        if (m.getControllerNumber() == MidiManager::levelControllers[0])
        {
            ASSERT_LE (i + MidiManager::levelControllers.size(), sent.size());

            for (size_t k = 0; k < MidiManager::levelControllers.size(); ++k)
            {
                EXPECT_EQ (sent[i + k].message.getControllerNumber(), MidiManager::levelControllers[k]);
                EXPECT_EQ (sent[i + k].message.getControllerValue(), m.getControllerValue());
                EXPECT_EQ (sent[i + k].time, sent[i].time);
            }

            levelTicks.push_back (sent[i].time);
        }
    }

    ASSERT_EQ (presets.size(), 2u) << "at the first port watch, and in answer to the report";
    EXPECT_EQ (presets[0], 0);
    EXPECT_EQ (presets[1], (reportAt + ms / 2) / ms * ms);

    const auto length = file.length;
    ASSERT_EQ ((RenderTime::Time) levelTicks.size(), length / (100 * ms) + 1);

    for (size_t k = 0; k < levelTicks.size(); ++k)
        EXPECT_EQ (levelTicks[k], (RenderTime::Time) k * 100 * ms);
}
