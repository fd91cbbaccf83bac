// The program's objects as the window builds them: wired to each other, and loud only up to
// full scale whatever is played at once.

#include "app/Instrument.h"
#include "app/MenuBarObject.h"
#include "app/PluginMessage.h"
#include "helpers/FakeMidiPorts.h"
#include "device/MidiManager.h"
#include "sound/AudioEngine.h"
#include "sound/OutputStage.h"
#include "sound/Sampler.h"
#include "surface/Pad.h"
#include "surface/VornaGraph.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
const juce::File builtSet (VORNA_BUILT_SAMPLE_SET);
} // namespace

TEST (Instrument, WiresSurfaceEngineLoopAndDeviceLink)
{
    FakeMidiPorts ports; // outlives the device link
    std::ostringstream console;
    Instrument instrument (builtSet);
    instrument.linkDevice (ports, console);

    auto& engine = instrument.getEngine();
    auto& surface = instrument.getSurface();

    EXPECT_EQ (surface.getBounds(), juce::Rectangle<int> (0, 0, SurfaceLayout::width, SurfaceLayout::height));

    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (engine.getPadValues (i), &surface.getPad (i)->getValues()) << "pad " << i;

    // The prompt is a hidden child of the surface until the device link first finds the
    // controller missing, and goes once both of its ports are there.
    auto& prompt = instrument.getPrompt();
    EXPECT_EQ (prompt.getParentComponent(), &surface);
    EXPECT_FALSE (prompt.isVisible());

    instrument.getDeviceLink()->timerCallback (Instrument::portWatchTimer);
    EXPECT_TRUE (prompt.isVisible());

    ports.inputs = { "Vorna 1" };
    ports.outputs = { "Vorna 1" };
    instrument.getDeviceLink()->timerCallback (Instrument::portWatchTimer);
    EXPECT_FALSE (prompt.isVisible());

    // The Audio menu's flag mutes both sources; the loop reaches the device through its
    // own player, whose gain the sampler sets.
    instrument.getMenu().menuItemSelected (MenuBarObject::muteItemId, 0);
    instrument.getOutput().prepare (44100.0, 512);
    juce::AudioBuffer<float> out (2, 512);
    instrument.getOutput().render (out.getArrayOfWritePointers(), 2, 512);
    EXPECT_EQ (out.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (engine.getSampleCount(), 0);
    EXPECT_EQ (instrument.getSampler().getSampleCount(), 0);

    instrument.getMenu().menuItemSelected (MenuBarObject::unmuteItemId, 0);
    instrument.getOutput().render (out.getArrayOfWritePointers(), 2, 512);
    EXPECT_EQ (engine.getSampleCount(), 512);
    EXPECT_EQ (instrument.getSampler().getSampleCount(), 512);

    instrument.getSampler().setPlayerGain (0.25f);
    EXPECT_EQ (instrument.getSampler().getPlayer(), &instrument.getOutput().loopPlayer);
}

TEST (Instrument, EverythingAtOnceStaysWithinFullScale)
{
    // The loudest the program can be: all sixteen pads repeating on the thirty-second grid
    // in one bank after another, the loop, both rotaries, the cheer on every beat, and a
    // slider's band (+24 dB at its centre) at full pressure sweeping across it all. Played
    // once through the output stage, and once more with the two players summed by hand, to
    // see what the limiter had to catch.
    auto play = [] (bool throughTheOutputStage)
    {
        FakeMidiPorts ports; // outlives the device link
        std::ostringstream console;
        Instrument instrument (builtSet);
        instrument.linkDevice (ports, console);

        auto& engine = instrument.getEngine();
        auto& output = instrument.getOutput();
        output.prepare (44100.0, 512);

        auto& grid = instrument.getSurface().element<SurfaceLayout::Kind::padGrid>();

        for (int i = 0; i < 16; ++i)
        {
            grid.setPressure (i, 127.0f);
            grid.getPad (i)->setRepeat (true);
        }

        engine.sineSynth.noteOn (1, AudioEngine::rotaryNotes[0], 1.0f);
        engine.sineSynth.noteOn (1, AudioEngine::rotaryNotes[1], 1.0f);

        juce::AudioBuffer<float> out (2, 512), loop (2, 512);
        const juce::AudioIODeviceCallbackContext context;
        float peak = 0.0f;
        const int blocks = 4 * AudioEngine::barLength / 512;

        for (int block = 0; block < blocks; ++block)
        {
            // A new bank every bar, a new band position every 20 blocks, the cheer every beat.
            const auto bank = block * 512 / AudioEngine::barLength;

            for (int i = 0; i < 16; ++i)
            {
                grid.setX (i, bank % 2 == 0 ? 10.0f : 110.0f);
                grid.setY (i, bank / 2 == 0 ? 10.0f : 110.0f);
            }

            if (block % 20 == 0)
                engine.setBand (200.0 + 5000.0 * ((block / 20) % 11) / 10.0, 7.5, 4.0);

            if (block % 53 == 0)
                engine.sampleSynth.noteOn (1, AudioEngine::cheerNote, AudioEngine::noteVelocity);

            if (throughTheOutputStage)
            {
                output.render (out.getArrayOfWritePointers(), 2, 512);
            }
            else
            {
                output.enginePlayer.audioDeviceIOCallbackWithContext (nullptr, 0, out.getArrayOfWritePointers(), 2, 512, context);
                output.loopPlayer.audioDeviceIOCallbackWithContext (nullptr, 0, loop.getArrayOfWritePointers(), 2, 512, context);

                for (int c = 0; c < 2; ++c)
                    out.addFrom (c, 0, loop, c, 0, 512);
            }

            peak = juce::jmax (peak, out.getMagnitude (0, 512));
        }

        return peak;
    };

    const auto before = play (false);
    const auto after = play (true);
    std::cout << "peak of everything at once: " << juce::Decibels::gainToDecibels (before) << " dBFS summed, "
              << juce::Decibels::gainToDecibels (after) << " dBFS after the limiter" << std::endl;

    EXPECT_GT (before, 1.0f) << "the sources alone go beyond full scale here";
    EXPECT_LE (after, 1.0f);
    EXPECT_GT (after, 0.5f) << "and loud";
}
