// The whole road of a touch, through the program's objects as the window wires them: MIDI
// from the controller's port (fake ports) into the device link, its control event messages
// through the message loop to the surface, the surface's pads and sliders, the engine's
// notes, repeats and band, measured in the rendered audio.
// Set VORNA_SNAPSHOT_DIR to keep a picture of the surface while a pad and two sliders are held.

#include "app/Instrument.h"
#include "app/PluginMessage.h"
#include "helpers/FakeMidiPorts.h"
#include "device/MidiManager.h"
#include "helpers/ComponentSnapshot.h"
#include "helpers/MessageLoop.h"
#include "sound/AudioEngine.h"
#include "sound/OutputStage.h"
#include "surface/Pad.h"
#include "helpers/FixtureSampleSet.h"
#include "helpers/SignalMeasure.h"
#include "surface/VornaGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
using juce::MidiMessage;

/** The program's objects as the window builds and wires them, on fake ports and the
    fixture set, with the engine rendered by hand as its player would. */
struct Program
{
    Program()
    {
        instrument.linkDevice (ports, console);
        instrument.getOutput().prepare (44100.0, 512);

        ports.inputs = { "Vorna MIDI 1" };
        ports.outputs = { "Vorna MIDI 1" };
        instrument.getDeviceLink()->timerCallback (Instrument::portWatchTimer); // finds the controller
    }

    /** As the controller sends it: any channel will do. */
    void send (const MidiMessage& m) { ports.deliver (m); }
    void note (int n, int velocity) { send (MidiMessage::noteOn (3, n, (juce::uint8) velocity)); }
    void controller (int c, int v) { send (MidiMessage::controllerEvent (3, c, v)); }

    /** Renders the engine (pads and buttons, behind the band) for `numSamples`, in blocks. */
    juce::AudioBuffer<float> render (int numSamples)
    {
        constexpr int blockSize = 512;
        juce::AudioBuffer<float> take (2, numSamples);

        for (int start = 0; start < numSamples; start += blockSize)
            engine.getNextAudioBlock (juce::AudioSourceChannelInfo (&take, start, juce::jmin (blockSize, numSamples - start)));

        return take;
    }

    FixtureSampleSet set;
    FakeMidiPorts ports; // outlives the device link
    std::ostringstream console;
    Instrument instrument { set.getFolder() };
    VornaGraph& graph = instrument.getSurface();
    AudioEngine& engine = instrument.getEngine();
};

std::vector<int> notesStarting (const juce::AudioBuffer<float>& take)
{
    std::vector<int> notes;

    for (const auto& onset : SignalMeasure::nonZeroSamples (take))
        notes.push_back (FixtureSampleSet::noteFromOnset (onset.value));

    return notes;
}

/** Where the first `length` samples of channel 0 are loudest: a repeat's impulse. */
int loudestSample (const juce::AudioBuffer<float>& take, int length)
{
    const auto* data = take.getReadPointer (0);
    return (int) (std::max_element (data, data + length, [] (float a, float b) { return std::abs (a) < std::abs (b); }) - data);
}

bool isGreen (juce::Colour c) { return c.getGreen() > c.getRed() + 100 && c.getGreen() > c.getBlue() + 100; }
} // namespace

TEST (ControllerEndToEnd, PadsLightPlayAndRepeatAndASliderSweepsTheBand)
{
    Program p;
    ASSERT_TRUE (p.instrument.getDeviceLink()->isInputConnected());
    ASSERT_FALSE (p.instrument.getPrompt().isVisible());

    auto& pad = *p.graph.getPad (5);
    auto& slider = p.graph.element<SurfaceLayout::Kind::horizontalSlider> (0);

    // Pad 5 (second row, second from the left) touched hard, the finger at the far left,
    // low on the pad (the device's Y 20 is 107 on screen): bank 2.
    p.note (41, 100);
    p.controller (38, 127);
    p.controller (39, 10);
    p.controller (40, 20);
    ASSERT_TRUE (dispatchUntil ([&] { return pad.getState() && pad.getY() > 100.0f; }));
    EXPECT_EQ (pad.getPressure(), 127.0f);
    EXPECT_NEAR (pad.getX(), 10.0f, 1.0e-4f);

    // It lights: the green glow along its edge, which an idle pad does not have.
    const auto surface = ComponentSnapshot::render (p.graph);
    const auto padEdge = p.graph.getLocalPoint (&pad, juce::Point<int> (5, 20));
    const auto idleEdge = p.graph.getLocalPoint (p.graph.getPad (6), juce::Point<int> (5, 20));
    EXPECT_TRUE (isGreen (ComponentSnapshot::pixel (surface, padEdge.x, padEdge.y)));
    EXPECT_FALSE (isGreen (ComponentSnapshot::pixel (surface, idleEdge.x, idleEdge.y)));

    // The touch plays the pad's bank-0 note at once.
    EXPECT_EQ (notesStarting (p.render (512)), std::vector<int> { 41 });

    // Held, it enters repeat mode by its hold timer and repeats every 3392 samples (the
    // hardest pressure) in the bank its X and Y choose.
    ASSERT_TRUE (dispatchUntil ([&] { return pad.getRepeat(); }));
    const auto repeats = SignalMeasure::nonZeroSamples (p.render (4 * 3392));
    ASSERT_EQ (repeats.size(), 4u);

    for (size_t i = 0; i < repeats.size(); ++i)
    {
        EXPECT_EQ (FixtureSampleSet::noteFromOnset (repeats[i].value), 41 + 32) << "repeat " << i;

        // A repeat starts with the block that holds its grid point.
        if (i > 0)
        {
            EXPECT_NEAR (repeats[i].position - repeats[i - 1].position, 3392, 512);
        }
    }

    // Horizontal slider Zero, touched hard, swept from 10 to 100: the peak of the rendered
    // spectrum follows the band's centre. Each repeat is an impulse; the filter rings after it.
    p.note (0, 100);
    p.controller (12, 127);

    for (const int location : { 10, 100 })
    {
        p.controller (0, location);
        ASSERT_TRUE (dispatchUntil ([&] { return slider.getLoc() == 154.0f * (float) location / 127.0f; }));

        const auto take = p.render (3 * 3392);
        const auto start = loudestSample (take, 3392 + 512);
        const auto peak = SignalMeasure::spectrumPeak (take, 0, start, 2048, 100.0, 8000.0, 5.0);
        const auto centre = 5000.0 * location / 127.0 + 200.0;
        EXPECT_NEAR (peak, centre, 0.03 * centre) << "location " << location;
    }

    EXPECT_TRUE (slider.isTouched());

    // Vertical slider Two, touched lightly near its top: the last location of any slider wins.
    auto& vertical = p.graph.element<SurfaceLayout::Kind::verticalSlider> (2);
    p.note (8, 100);
    p.controller (20, 30);
    p.controller (8, 110);
    ASSERT_TRUE (dispatchUntil ([&] { return vertical.getLoc() == 154.0f * (1.0f - 110.0f / 127.0f); }));
    EXPECT_TRUE (vertical.isTouched());
    const auto take = p.render (3 * 3392);
    const auto peak = SignalMeasure::spectrumPeak (take, 0, loudestSample (take, 3392 + 512), 2048, 100.0, 8000.0, 5.0);
    EXPECT_NEAR (peak, 5000.0 * 110 / 127.0 + 200.0, 0.03 * (5000.0 * 110 / 127.0 + 200.0));

    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("VORNA_SNAPSHOT_DIR", {}); dir.isNotEmpty())
        ComponentSnapshot::savePng (ComponentSnapshot::render (p.graph), juce::File (dir).getChildFile ("surface-after-touches.png"));

    // Letting go: the sliders' band goes, the pad's repeats stop.
    p.note (0, 0);
    p.note (8, 0);
    p.send (MidiMessage::noteOff (3, 41, (juce::uint8) 64));
    ASSERT_TRUE (dispatchUntil ([&] { return ! pad.getState() && ! slider.isTouched() && ! vertical.isTouched(); }));
    EXPECT_FALSE (pad.getRepeat());
    EXPECT_FALSE (p.engine.isBandActive());
    EXPECT_EQ (notesStarting (p.render (4 * 3392)), std::vector<int> {});
}
