// A performance played in the window: it lights the surface as the renderer draws it at the
// same times, it lets go of everything when stopped or when the controller takes over, and a
// damaged file is refused with the reader's message.

#include "app/Instrument.h"
#include "app/MenuBarObject.h"
#include "app/PerformanceDesk.h"
#include "app/PluginMessage.h"
#include "clock/ManualTime.h"
#include "helpers/ComponentSnapshot.h"
#include "helpers/FakeMidiPorts.h"
#include "helpers/TempFolder.h"
#include "offline/OfflineRenderer.h"
#include "surface/Pad.h"
#include "surface/VornaGraph.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
const juce::File builtSet (VORNA_BUILT_SAMPLE_SET);
const juce::File demo (VORNA_DEMO_PERFORMANCE);

/** The program as the window wires it, on fake system ports and a clock the test moves on. */
struct Window
{
    Window() : instrument (builtSet, time)
    {
        ports.inputs = { "Midi Through" };
        ports.outputs = { "Midi Through" };
        instrument.linkLiveDevice (ports, console);
        instrument.startPeriodicWork();
        instrument.getClock().runDue();
    }

    /** Moves the time on by `ms`, running the clock's work and delivering the surface's
        messages as they fall due, as the message loop would. */
    void advance (ClockTime::Time ms)
    {
        const auto end = time.now() + ClockTime::fromMilliseconds (ms);
        auto& clock = instrument.getClock();

        while (clock.nextDue() <= end)
        {
            time.set (clock.nextDue());
            clock.runDue();
            instrument.deliverControlEvents();
        }

        time.set (end);
        instrument.deliverControlEvents();
    }

    /** Whether the Performance menu's item `id` can be chosen now. */
    bool canChoose (int id)
    {
        auto& menu = instrument.getMenu();
        menu.desk = &desk();

        const auto items = menu.getMenuForIndex (1, "Performance");

        for (juce::PopupMenu::MenuItemIterator it (items); it.next();)
            if (it.getItem().itemID == id)
                return it.getItem().isEnabled;

        return false;
    }

    int padsTouched() const
    {
        int touched = 0;

        for (int i = 0; i < 16; ++i)
            touched += instrument.getSurface().getPad (i)->getState() ? 1 : 0;

        return touched;
    }

    ManualTime time;
    FakeMidiPorts ports; // outlives the device link
    std::ostringstream console;
    Instrument instrument;
    PerformanceDesk& desk() { return *instrument.getDesk(); }
};
} // namespace

TEST (Playback, TheDemoLightsTheSurfaceAsTheRendererDrawsItAtTheSameTimes)
{
    Window window;
    auto& prompt = window.instrument.getPrompt();
    ASSERT_TRUE (prompt.isVisible());
    ASSERT_TRUE (window.instrument.getDemoLink()->isVisible());

    PerformanceFile performance;
    ASSERT_TRUE (PerformanceFile::read (demo, performance).wasOk());
    OfflineRenderer renderer (builtSet, performance);

    // The installed demo is found like the sample set.
    EXPECT_EQ (PerformanceDesk::demoPlacesBeside (juce::File ("/usr/bin/VornaDemo")),
               juce::Array<juce::File> ({ juce::File ("/usr/bin/demo-performance.mid"),
                                          juce::File ("/usr/share/vornademo/demo-performance.mid") }));

    // No audio has played, so the loop stands at a bar's start and the demo begins at once.
    window.desk().playFile (demo);
    ASSERT_TRUE (window.desk().isPlaying());
    EXPECT_FALSE (prompt.isVisible());
    EXPECT_FALSE (window.instrument.getDemoLink()->isVisible());

    ClockTime::Time played = 0;
    int touchedSomewhere = 0;

    for (const double seconds : { 1.25, 4.0, 9.5, 17.0, 26.3, 33.3, 41.0 })
    {
        const auto t = ClockTime::fromSeconds (seconds);
        window.advance ((t - played) / ClockTime::perMillisecond);
        played = t;
        renderer.handleUntil (t);

        const auto live = window.instrument.snapshot(), rendered = renderer.snapshot();
        EXPECT_EQ (ComponentSnapshot::differentPixels (live, rendered), 0) << "at " << seconds << " s";
        touchedSomewhere += window.padsTouched();
    }

    EXPECT_GT (touchedSomewhere, 0) << "the demo touches pads at some of these times";

    // At its end the prompt comes back at the next port watch.
    window.advance ((performance.length - played) / ClockTime::perMillisecond + 200);
    EXPECT_FALSE (window.desk().isPlaying());
    EXPECT_TRUE (prompt.isVisible());
    EXPECT_EQ (window.padsTouched(), 0);
}

TEST (Playback, StopAndAControllerPluggedInReleaseEverythingItTouched)
{
    for (const bool controllerTakesOver : { false, true })
    {
        SCOPED_TRACE (controllerTakesOver ? "controller plugged in" : "Stop");
        Window window;
        window.desk().playFile (demo);

        // Somewhere in the demo a pad is held into repeat.
        int held = 0;

        for (int step = 0; step < 450 && held == 0; ++step)
        {
            window.advance (100);
            held = window.padsTouched();
        }

        ASSERT_GT (held, 0);
        EXPECT_TRUE (window.canChoose (MenuBarObject::stopItemId));
        EXPECT_FALSE (window.canChoose (MenuBarObject::recordItemId));

        if (controllerTakesOver)
        {
            window.ports.inputs.add ("Vorna 1");
            window.ports.outputs.add ("Vorna 1");
            window.advance (100);
            EXPECT_TRUE (window.ports.events().contains ("open in Vorna 1"));
            EXPECT_TRUE (window.desk().isControllerConnected());
            EXPECT_TRUE (window.canChoose (MenuBarObject::recordItemId));
            EXPECT_FALSE (window.canChoose (MenuBarObject::playDemoItemId));
        }
        else
        {
            window.instrument.getMenu().menuItemSelected (MenuBarObject::stopItemId, 1);
            window.advance (0);
        }

        EXPECT_FALSE (window.desk().isPlaying());
        EXPECT_FALSE (window.canChoose (MenuBarObject::stopItemId));
        EXPECT_EQ (window.padsTouched(), 0);

        // Nothing of the performance comes any more; the controller's touches drive the surface.
        window.advance (2000);
        EXPECT_EQ (window.padsTouched(), 0);
        EXPECT_EQ (window.instrument.getPrompt().isVisible(), ! controllerTakesOver);

        if (controllerTakesOver)
        {
            window.ports.deliver (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100));
            window.advance (0);
            EXPECT_TRUE (window.instrument.getSurface().getPad (4)->getState());
            EXPECT_FALSE (window.desk().canPlay());
        }
    }
}

TEST (Playback, ADamagedFileIsRefusedWithTheReadersMessageAndNothingPlays)
{
    Window window;
    juce::String problem;
    window.desk().onProblem = [&] (const juce::String& sentence) { problem = sentence; };

    const auto folder = makeTempFolder ("playback-damaged");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (demo.loadFileAsData (bytes));
    const auto damaged = folder.getChildFile ("cut.mid");
    ASSERT_TRUE (damaged.replaceWithData (bytes.getData(), bytes.getSize() / 2));

    PerformanceFile unused;
    const auto reader = PerformanceFile::read (damaged, unused);
    ASSERT_TRUE (reader.failed());

    window.desk().playFile (damaged);
    EXPECT_FALSE (window.desk().isPlaying());
    EXPECT_TRUE (problem.contains ("\"cut.mid\" cannot be played")) << problem;
    EXPECT_TRUE (problem.contains (reader.getErrorMessage())) << problem;

    window.advance (1000);
    EXPECT_TRUE (window.instrument.getPrompt().isVisible());
    EXPECT_EQ (window.padsTouched(), 0);

    // A good file afterwards plays, and the notice's sentence goes.
    window.desk().playFile (demo);
    EXPECT_TRUE (window.desk().isPlaying());
    EXPECT_TRUE (problem.isEmpty());

    folder.deleteRecursively();
}
