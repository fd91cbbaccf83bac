/*
 * Drives the controller's device link, MidiManager, on fake ports, and checks JuceMidiPorts apart
 * from it. A test sets the port names, calls timerCallback by hand instead of waiting for a timer,
 * and then reads what was recorded: port events in order, messages sent, console lines and the
 * connection report. Id 0 looks after the ports and id 1 sends the level feedback, which needs
 * ports that an earlier scan opened. A new scan follows a change in the number of ports, so tests
 * change a count when they want one. Records build up until clearRecords is called.
 */
#include "device/MidiManager.h"

#include "device/JuceMidiPorts.h"

#include "helpers/FakeMidiPorts.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using juce::MidiMessage;

/** The preset command as it goes out on the wire. */
const std::vector<juce::uint8> presetOnTheWire { 0xF0, 0x00, 0x66, 0x2B, 0x7A, 0x1E, 0x00, 0x01, 0x00,
                                                 0x02, 0x30, 0x00, 0x6F, 0x35, 0x00, 0x10, 0xF7 };

// The whole message as sent, so for System Exclusive the F0 and F7 at the ends are included, as
// they are in the preset above.
std::vector<juce::uint8> bytesOf (const MidiMessage& m)
{
    return { m.getRawData(), m.getRawData() + m.getRawDataSize() };
}

/** "port: bytes" for each message sent, in order, so a failing test shows what went where. */
std::vector<std::string> describe (const std::vector<FakeMidiPorts::Sent>& sent)
{
    std::vector<std::string> out;

    for (const auto& s : sent)
        out.push_back ((s.port + ": " + (bytesOf (s.message) == presetOnTheWire ? juce::String ("preset")
                                                                                 : juce::String::toHexString (s.message.getRawData(),
                                                                                                              s.message.getRawDataSize())))
                           .toStdString());
    return out;
}

/** A device link on fake ports with a prompt and a captured console. */
class MidiManagerTest : public ::testing::Test
{
protected:
    /** One tick of the port watch; returns the console lines it wrote. */
    std::string tick()
    {
        // Emptied first, so the returned text holds the lines of this tick and none from earlier
        // ones.
        console.str ({});
        manager.timerCallback (0);
        return console.str();
    }

    bool promptShown() const { return prompt.shown; }

    /** What the Instrument does with the device link's report: the prompt shows while the
        controller is missing. */
    struct Prompt
    {
        void setVisible (bool shouldShow) { shown = shouldShow; }
        bool shown = false;
    };

    // The declaration order matters: the manager is built last and destroyed first, and it still
    // closes its ports then, so the ports must outlive it.
    FakeMidiPorts ports;
    std::ostringstream console;
    Prompt prompt;
    // The link reports whether it is connected and the prompt shows the opposite. The prompt
    // starts hidden, so a visible one proves that a report came.
    MidiManager manager { [this] (bool connected) { prompt.setVisible (! connected); }, ports, console };
};

const juce::String through ("Midi Through Port-0");
const juce::String vorna ("Vorna MIDI 1");
const juce::String synth ("USB Synth MIDI 1");
} // namespace

//==============================================================================
TEST (MidiManagerNameRule, MatchesByOperatingSystem)
{
    using OS = juce::SystemStats;
    // On Linux a name matches when it contains Vorna or VORNA in exactly that spelling, and the
    // macOS and Windows 10 rows accept these too. Windows XP goes by USB Audio Device instead and
    // turns the controller's own name down.
    const struct { OS::OperatingSystemType os; const char* name; bool matches; } cases[] = {
        { OS::Linux, "Vorna MIDI 1", true },
        { OS::Linux, "VORNA 20:0", true },
        { OS::Linux, "My-Vorna-Port", true },
        { OS::Linux, "vorna", false },                  // case-sensitive
        { OS::Linux, "VoRnA", false },
        { OS::Linux, "USB Audio Device", false },
        { OS::MacOS_13, "VORNA", true },
        { OS::Windows10, "Vorna", true },
        { OS::Windows10, "USB Audio Device", false },
        { OS::WinXP, "USB Audio Device #2", true },     // whatever device it belongs to
        { OS::WinXP, "Vorna", false },
        { OS::WinXP, "usb audio device", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MidiManager::isControllerPort (c.os, c.name), c.matches) << c.name << " on " << (int) c.os;
}

TEST (JuceMidiPorts, OpensNothingOutsideTheLastListRead)
{
    // This uses the machine's real ports, so nothing is assumed about how many there are: the
    // index equal to the count is the first one past the end, and with no ports at all it is 0.
    JuceMidiPorts system;
    const int inputs = system.getInputNames().size();
    const int outputs = system.getOutputNames().size();

    EXPECT_EQ (system.openInput (inputs, nullptr), nullptr);
    EXPECT_EQ (system.openInput (-1, nullptr), nullptr);
    EXPECT_EQ (system.openOutput (outputs), nullptr);
    EXPECT_EQ (system.openOutput (-1), nullptr);
}

TEST (JuceMidiPorts, ListsWhatJuceListsAndAsksJuceOnlyWhenThePortsChange)
{
    /** The set of ports as the test sets it: its fingerprint and JUCE's lists, which it counts. */
    struct FakeLists final : public JuceMidiPorts::Lists
    {
        std::optional<juce::uint64> print;
        juce::StringArray names;
        int listings = 0;

        std::optional<juce::uint64> fingerprint (Direction) override { return print; }

        juce::Array<juce::MidiDeviceInfo> list (Direction direction) override
        {
            // Inputs and outputs share this count, so reading both sides afresh adds 2.
            ++listings;
            juce::Array<juce::MidiDeviceInfo> devices;

            for (const auto& name : names)
                devices.add ({ (direction == Direction::input ? "in " : "out ") + name, name });

            return devices;
        }
    };

    // The ports take ownership of the lists, so a reference is kept beforehand to change them from
    // the test; it holds as long as the ports object does.
    auto owned = std::make_unique<FakeLists>();
    auto& lists = *owned;
    JuceMidiPorts ports (std::move (owned));

    const std::optional<juce::uint64> none;
    // The steps build on each other and listings is a running total. In the second step B has
    // appeared but the fingerprint is still 7, so the old list is returned and the total stays at
    // 2. In the seventh the fingerprint is 8 as in the fourth, but the lists read in between had
    // none, so a fresh read is needed and the total goes from 8 to 10.
    const struct { std::optional<juce::uint64> print; juce::StringArray names; int listings; juce::StringArray seen; const char* what; } steps[] = {
        { 7, { "A" }, 2, { "A" }, "the first list of each side" },
        { 7, { "A", "B" }, 2, { "A" }, "the same fingerprint: the list read last" },
        { 8, { "A", "B" }, 4, { "A", "B" }, "a new fingerprint: a fresh list" },
        { 8, { "A", "B" }, 4, { "A", "B" }, "nothing changed" },
        { none, { "B" }, 6, { "B" }, "no fingerprint: a fresh list" },
        { none, { "C" }, 8, { "C" }, "still none: fresh again" },
        { 8, { "A", "B" }, 10, { "A", "B" }, "a fingerprint again, though equal to one seen before" },
        { 8, { "A", "B" }, 10, { "A", "B" }, "then kept" },
    };

    for (const auto& step : steps)
    {
        lists.print = step.print;
        lists.names = step.names;

        juce::StringArray in, out;

        for (const auto& name : step.seen)
        {
            in.add ("in " + name);
            out.add ("out " + name);
        }

        EXPECT_EQ (ports.getInputNames().joinIntoString (", ").toStdString(), in.joinIntoString (", ").toStdString()) << step.what;
        EXPECT_EQ (ports.getOutputNames().joinIntoString (", ").toStdString(), out.joinIntoString (", ").toStdString()) << step.what;
        EXPECT_EQ (lists.listings, step.listings) << step.what;
        EXPECT_EQ (ports.getNumListings(), step.listings) << step.what;
    }
}

//==============================================================================
TEST_F (MidiManagerTest, StartedWithTheControllerOpensBothPortsAndSendsThePresetOnce)
{
    ports.inputs = { through, vorna, synth };
    ports.outputs = { through, vorna };

    // The input lines end at Vorna because the scan stops at the first match; the synth behind it
    // gets no line.
    EXPECT_EQ (tick(), "midi input device: Midi Through Port-0 index:0\n"
                       "midi input device: Vorna MIDI 1 index:1\n"
                       "midi output device: Midi Through Port-0 index:0\n"
                       "midi output device: Vorna MIDI 1 index:1\n");
    EXPECT_EQ (ports.events(), juce::StringArray ({ "open in Vorna MIDI 1", "start in Vorna MIDI 1", "open out Vorna MIDI 1" }));
    EXPECT_EQ (describe (ports.sent()), std::vector<std::string> { "Vorna MIDI 1: preset" });
    EXPECT_FALSE (promptShown());
    EXPECT_TRUE (manager.isInputConnected() && manager.isOutputConnected());

    // Nothing changed: no scan, no line, no send, and the prompt stays hidden.
    ports.clearRecords();
    // Shown by hand, so that the next tick has something to undo: the link reports its state even
    // on a tick that does not scan.
    prompt.setVisible (true);
    EXPECT_EQ (tick(), "");
    EXPECT_TRUE (ports.events().isEmpty());
    EXPECT_TRUE (ports.sent().empty());
    EXPECT_FALSE (promptShown());
}

TEST_F (MidiManagerTest, StartedWithoutTheControllerShowsThePromptUntilItIsPluggedIn)
{
    ports.inputs = { through };
    ports.outputs = { through };

    EXPECT_EQ (tick(), "midi input device: Midi Through Port-0 index:0\n"
                       "midi output device: Midi Through Port-0 index:0\n");
    EXPECT_TRUE (promptShown());
    EXPECT_EQ (tick(), "");
    EXPECT_TRUE (promptShown());
    EXPECT_TRUE (ports.events().isEmpty());

    ports.inputs.add (vorna);
    ports.outputs.add (vorna);
    tick();
    EXPECT_FALSE (promptShown());
    EXPECT_EQ (describe (ports.sent()), std::vector<std::string> { "Vorna MIDI 1: preset" });
}

TEST_F (MidiManagerTest, WithNoMidiPortsAtAllThePromptShowsFromTheFirstTick)
{
    EXPECT_EQ (tick(), "");
    EXPECT_TRUE (promptShown());
    EXPECT_TRUE (ports.events().isEmpty());
}

TEST_F (MidiManagerTest, UnpluggingReleasesBothPortsAndShowsThePrompt)
{
    for (const bool otherPortLeft : { true, false })
    {
        SCOPED_TRACE (otherPortLeft ? "another port left" : "no port left");
        // The second round starts without the controller, as the first one left a single port on
        // each side. The counts go from 1 to 2, so this tick connects again.
        ports.inputs = { through, vorna };
        ports.outputs = { through, vorna };
        tick();
        ASSERT_FALSE (promptShown());
        ports.clearRecords();

        ports.inputs = otherPortLeft ? juce::StringArray { through } : juce::StringArray();
        ports.outputs = ports.inputs;

        EXPECT_EQ (tick(), otherPortLeft ? "midi input device: Midi Through Port-0 index:0\n"
                                           "midi output device: Midi Through Port-0 index:0\n"
                                         : "");
        EXPECT_EQ (ports.events(), juce::StringArray ({ "close in Vorna MIDI 1", "close out Vorna MIDI 1" }));
        EXPECT_TRUE (ports.sent().empty());
        EXPECT_TRUE (promptShown());
        EXPECT_FALSE (manager.isInputConnected() || manager.isOutputConnected());
    }
}

TEST_F (MidiManagerTest, PluggingAnotherDeviceReopensTheControllerAndResendsThePreset)
{
    ports.inputs = { vorna };
    ports.outputs = { vorna };
    tick();
    ports.clearRecords();

    // The new device comes first in the list: the controller's ports move to index 1.
    ports.inputs = { synth, vorna };
    ports.outputs = { synth, vorna };

    EXPECT_EQ (tick(), "midi input device: USB Synth MIDI 1 index:0\n"
                       "midi input device: Vorna MIDI 1 index:1\n"
                       "midi output device: USB Synth MIDI 1 index:0\n"
                       "midi output device: Vorna MIDI 1 index:1\n");
    // A port that does not match stands ahead of the controller here, and the old port is closed
    // before the new one is opened. The preset is sent again because the output was reopened.
    EXPECT_EQ (ports.events(), juce::StringArray ({ "close in Vorna MIDI 1", "open in Vorna MIDI 1", "start in Vorna MIDI 1",
                                                    "close out Vorna MIDI 1", "open out Vorna MIDI 1" }));
    EXPECT_EQ (describe (ports.sent()), std::vector<std::string> { "Vorna MIDI 1: preset" });
    EXPECT_FALSE (promptShown());

    // Added after the controller: the new port is held before the old one is released.
    ports.clearRecords();
    ports.inputs.add (through);
    ports.outputs.add (through);
    tick();
    EXPECT_EQ (ports.events(), juce::StringArray ({ "close in Vorna MIDI 1", "open in Vorna MIDI 1", "start in Vorna MIDI 1",
                                                    "close out Vorna MIDI 1", "open out Vorna MIDI 1" }));

    ports.clearRecords();
    ports.inputs = { vorna, synth };
    ports.outputs = { vorna, synth };
    tick();
    // Now the controller is at index 0, and the new port is opened before the old one is closed.
    // The counts went from 3 to 2, so a removal starts a scan just as an addition does.
    EXPECT_EQ (ports.events(), juce::StringArray ({ "open in Vorna MIDI 1", "close in Vorna MIDI 1", "start in Vorna MIDI 1",
                                                    "open out Vorna MIDI 1", "close out Vorna MIDI 1" }));
    EXPECT_EQ (describe (ports.sent()), std::vector<std::string> { "Vorna MIDI 1: preset" });
}

TEST_F (MidiManagerTest, TheFirstMatchingPortIsUsedAndTheScanStopsThere)
{
    ports.inputs = { through, "VORNA A", "Vorna B" };
    ports.outputs = { "vorna lower", "Vorna B", "VORNA A" };

    // Each side stops at its own first match, so Vorna B is missing from the input lines and VORNA
    // A from the output lines. The lower-case name is listed but passed over.
    EXPECT_EQ (tick(), "midi input device: Midi Through Port-0 index:0\n"
                       "midi input device: VORNA A index:1\n"
                       "midi output device: vorna lower index:0\n"
                       "midi output device: Vorna B index:1\n");
    EXPECT_EQ (ports.events(), juce::StringArray ({ "open in VORNA A", "start in VORNA A", "open out Vorna B" }));
    EXPECT_FALSE (promptShown());
}

TEST_F (MidiManagerTest, AnyCountChangeRescansAndNameChangesAloneGoUnnoticed)
{
    ports.inputs = { vorna };
    ports.outputs = { vorna };
    tick();

    // Same counts, different names: the held ports stay held.
    ports.clearRecords();
    // One name replaces another and the counts stay at 1, so the link sees no change and goes on
    // holding ports that are no longer listed.
    ports.inputs = { synth };
    ports.outputs = { synth };
    EXPECT_EQ (tick(), "");
    EXPECT_TRUE (ports.events().isEmpty());
    EXPECT_FALSE (promptShown());

    // One side's count alone changes: both sides are scanned again.
    ports.outputs = { synth, through };
    // The outputs go from 1 to 2. The inputs are listed too although their count is unchanged, and
    // the swap made earlier is noticed now, so the prompt appears.
    EXPECT_EQ (tick(), "midi input device: USB Synth MIDI 1 index:0\n"
                       "midi output device: USB Synth MIDI 1 index:0\n"
                       "midi output device: Midi Through Port-0 index:1\n");
    EXPECT_TRUE (promptShown());
}

TEST_F (MidiManagerTest, APortThatFailsToOpenLeavesThatSideUnheld)
{
    // The failing input ends the input scan: the second match is not examined.
    ports.inputs = { vorna, "Vorna MIDI 2" };
    ports.outputs = { vorna };
    ports.failing = { vorna };

    EXPECT_EQ (tick(), "midi input device: Vorna MIDI 1 index:0\n"
                       "midi output device: Vorna MIDI 1 index:0\n");
    EXPECT_TRUE (ports.events().isEmpty());
    EXPECT_TRUE (ports.sent().empty());
    EXPECT_TRUE (promptShown());

    // A held port is released when its replacement fails to open.
    ports.failing.clear();
    // Clearing the failure is not enough, as a tick without a count change does not try again; the
    // added synth takes the inputs from 2 to 3.
    ports.inputs.add (synth);
    tick();
    ASSERT_FALSE (promptShown());
    ports.clearRecords();

    ports.failing = { vorna };
    ports.outputs.add (synth);
    tick();
    // A failed open leaves no event, so the two closes stand alone. The change in the output count
    // alone made the link reopen, and so lose, the input as well.
    EXPECT_EQ (ports.events(), juce::StringArray ({ "close in Vorna MIDI 1", "close out Vorna MIDI 1" }));
    EXPECT_TRUE (promptShown());
    EXPECT_FALSE (manager.isInputConnected() || manager.isOutputConnected());
}

TEST_F (MidiManagerTest, OneSideWithoutTheOtherShowsThePrompt)
{
    // Output only: the preset is still sent, once.
    ports.outputs = { vorna };
    tick();
    EXPECT_TRUE (promptShown());
    EXPECT_EQ (describe (ports.sent()), std::vector<std::string> { "Vorna MIDI 1: preset" });
    EXPECT_TRUE (manager.isOutputConnected());
    EXPECT_FALSE (manager.isInputConnected());

    // Input only: the port is opened and started, nothing is sent.
    ports.clearRecords();
    // The outputs change in name but stay at 1; it is the inputs going from 0 to 1 that starts the
    // scan in which the old output is closed.
    ports.inputs = { vorna };
    ports.outputs = { through };
    tick();
    EXPECT_TRUE (promptShown());
    EXPECT_EQ (ports.events(), juce::StringArray ({ "open in Vorna MIDI 1", "start in Vorna MIDI 1", "close out Vorna MIDI 1" }));
    EXPECT_TRUE (ports.sent().empty());
    EXPECT_TRUE (manager.isInputConnected());
}

TEST_F (MidiManagerTest, OtherTimerIdsDoNothing)
{
    ports.inputs = { vorna };
    ports.outputs = { vorna };
    manager.timerCallback (2);
    manager.timerCallback (-1);
    EXPECT_TRUE (ports.events().isEmpty());
    EXPECT_FALSE (promptShown());
}

TEST_F (MidiManagerTest, DestructionReleasesTheOutputThenTheInput)
{
    // This link has its own ports and no one to report to, so that it can be destroyed inside the
    // test. The inner block ends its life before the events are read, and the opening records are
    // cleared first, so the closes are all that remains.
    FakeMidiPorts ownPorts;
    ownPorts.inputs = { vorna };
    ownPorts.outputs = { vorna };
    {
        MidiManager link (nullptr, ownPorts, console);
        link.timerCallback (0);
        ownPorts.clearRecords();
    }
    EXPECT_EQ (ownPorts.events(), juce::StringArray ({ "close out Vorna MIDI 1", "close in Vorna MIDI 1" }));
}

//==============================================================================
TEST_F (MidiManagerTest, ThePresetReportIsAnsweredOnlyWhenExactAndAnOutputIsHeld)
{
    // The first 14 data bytes of a report; a 15th follows and must not be 0. createSysExMessage
    // adds F0 and F7, so the sizes in the cases count the bytes between them.
    const std::vector<juce::uint8> pattern { 0x7E, 0x00, 0x06, 0x03, 0x00, 0x66, 0x2B,
                                             0x1E, 0x00, 0x00, 0x00, 0x18, 0x12, 0x00 };
    const auto withTail = [&] (std::vector<juce::uint8> tail)
    {
        auto data = pattern;
        data.insert (data.end(), tail.begin(), tail.end());
        return MidiMessage::createSysExMessage (data.data(), (int) data.size());
    };
    auto wrongByte = pattern;
    // One byte differs and a final 1 brings the length to 15, so the message fails on that byte
    // and not on its length.
    wrongByte[6] = 0x2C;
    wrongByte.push_back (1);

    const struct { const char* what; MidiMessage message; bool answered; } cases[] = {
        { "15 bytes, last 1", withTail ({ 0x01 }), true },
        { "15 bytes, last 7F", withTail ({ 0x7F }), true },
        { "15 bytes, last 0", withTail ({ 0x00 }), false },
        { "14 bytes", withTail ({}), false },
        { "16 bytes, byte 15 is 1", withTail ({ 0x01, 0x00 }), false },
        { "16 bytes, both 1", withTail ({ 0x01, 0x01 }), false },
        { "15 bytes, another maker", MidiMessage::createSysExMessage (wrongByte.data(), (int) wrongByte.size()), false },
        { "empty", MidiMessage(), false },
        { "note-on", MidiMessage::noteOn (1, 36, (juce::uint8) 100), false },
    };

    for (const bool outputHeld : { true, false })
    {
        ports.inputs = { vorna };
        // Two ports that do not match, not one: the outputs must go from 1 to 2 for the tick to
        // scan again. With one, the count would stay at 1 and the Vorna output would still be
        // held.
        ports.outputs = outputHeld ? juce::StringArray { vorna } : juce::StringArray { through, synth };
        tick();
        ASSERT_EQ (manager.isOutputConnected(), outputHeld);

        for (const auto& c : cases)
        {
            ports.clearRecords();
            ports.deliver (c.message);
            EXPECT_EQ (describe (ports.sent()),
                       c.answered && outputHeld ? std::vector<std::string> { "Vorna MIDI 1: preset" } : std::vector<std::string>())
                << c.what << (outputHeld ? " with" : " without") << " an output port";
        }
    }
}

//==============================================================================
/** The device link reading the levels of the pad sample engine and of the loop. */
class MidiManagerLevelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = std::make_unique<MidiManager> (nullptr, ports, console);
        // The manager is given pointers to the two levels, so what a test writes into them later
        // is read on the next feedback tick. It is declared after them and so destroyed before
        // them.
        manager->setLevels (&engine, &loop);
    }

    FakeMidiPorts ports;
    std::ostringstream console;
    SourceLevel engine, loop;
    std::unique_ptr<MidiManager> manager;
};

TEST_F (MidiManagerLevelTest, SendsTheLouderSourceToAllEightControllers)
{
    ports.inputs = { vorna };
    ports.outputs = { vorna };
    manager->timerCallback (0);
    ASSERT_TRUE (manager->isInputConnected() && manager->isOutputConnected());

    // The value is the louder level times 127 with the fraction dropped, and the gain applies to
    // the loop alone. 0.5 gives 63.5 and so 63; in the tie 0.5 * 0.5 * 127 is 31.75 and so 31,
    // where the engine would have given 63. In the fifth row the engine is sent at 127 although
    // the gain is 0. 1.5 would come to 190 but is held at 127, the highest value a controller can
    // carry.
    const struct { float e, s, g; int value; } cases[] = {
        { 0.5f, 0.25f, 1.0f, 63 },   // the engine is louder
        { 0.5f, 0.5f, 0.5f, 31 },    // a tie goes to the loop, through its gain
        { 0.25f, 0.5f, 0.5f, 31 },   // the loop's unscaled level decides, not its gain
        { 0.0f, 1.0f, 1.0f, 127 },
        { 1.0f, 0.0f, 0.0f, 127 },
        { 0.0f, 0.0f, 1.0f, 0 },     // silence
        { 0.0f, 0.9f, 0.0f, 0 },     // the loop turned all the way down
        { 1.5f, 0.0f, 1.0f, 127 },   // a clipping block shows full, never wraps around
    };

    for (const auto& c : cases)
    {
        engine.level = c.e;
        loop.level = c.s;
        loop.playerGain = c.g;

        ports.clearRecords();
        manager->timerCallback (1);
        const auto sent = ports.sent();
        ASSERT_EQ (sent.size(), 8u) << c.e << " " << c.s << " " << c.g;

        std::vector<int> controllers;

        for (const auto& s : sent)
        {
            EXPECT_TRUE (s.message.isController());
            EXPECT_EQ (s.message.getChannel(), 1);
            EXPECT_EQ (s.message.getControllerValue(), c.value) << c.e << " " << c.s << " " << c.g;
            controllers.push_back (s.message.getControllerNumber());
        }

        EXPECT_EQ (controllers, (std::vector<int> { 1, 2, 3, 4, 8, 9, 10, 11 }));
    }
}

TEST_F (MidiManagerLevelTest, NothingIsSentUnlessBothPortsAreHeld)
{
    engine.level = 0.5f;
    // Counts what one feedback tick sends. The records are cleared first because a scan that opens
    // the output sends the preset.
    const auto feedback = [this]
    {
        ports.clearRecords();
        manager->timerCallback (1);
        return ports.sent().size();
    };

    EXPECT_EQ (feedback(), 0u); // never scanned

    ports.outputs = { vorna };
    manager->timerCallback (0);
    EXPECT_EQ (feedback(), 0u); // output only

    ports.inputs = { vorna };
    ports.outputs = { through };
    manager->timerCallback (0);
    EXPECT_EQ (feedback(), 0u); // input only

    // Going from 1 to 2 outputs gets the controller noticed; had it taken the other port's place,
    // the count would not have changed.
    ports.outputs = { through, vorna };
    manager->timerCallback (0);
    EXPECT_EQ (feedback(), 8u);

    ports.inputs.clear();
    ports.outputs.clear();
    manager->timerCallback (0);
    EXPECT_EQ (feedback(), 0u); // unplugged
}
