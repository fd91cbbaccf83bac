/*
 * Checks the exact wording of the MIDI-to-text translation by passing single messages to
 * ControllerMap::toControlEvent and comparing the strings that come back. One test walks a table
 * of the named controls with their notes, controller numbers and texts; a second covers the
 * numbered pads, and a third collects messages outside both ranges and expects an empty string.
 * The translation is called as a plain function of the message, so no ports, threads or message
 * loop are needed. A new control needs a table row, new totals and new bounds for the silent
 * ranges.
 */
#include "device/ControllerMap.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using juce::MidiMessage;

/** A named control as the controller presents it: its note, its controllers and every text it gives. */
struct ExpectedControl
{
    // A number of -1 marks a level the control does not have, and the matching text is then
    // nullptr. The two must go together: the test skips a level by its text, and -1 is no
    // controller number to build a message from.
    int note, pressure, location, width;
    const char* on;
    const char* off;
    const char* pressureText;
    const char* locationText;
    const char* widthText;
};

// The numbers follow a pattern: notes 0 to 10 use their own number as the location controller and
// note + 12 for pressure, so note 4 has 4 and 16, while notes 11 to 26 have pressure at note + 60,
// so note 26 has 86. Controller 11 is the long slider's width although note 11 is a button, as
// notes and controllers are numbered separately. Controllers 23 to 70 are left to the pad test.
const ExpectedControl expectedControls[] = {
    { 0, 12, 0, -1, "HSlider Zero On", "HSlider Zero Off", "HSlider Zero Pressure", "HSlider Zero Location", nullptr },
    { 1, 13, 1, -1, "HSlider One On", "HSlider One Off", "HSlider One Pressure", "HSlider One Location", nullptr },
    { 2, 14, 2, -1, "HSlider Two On", "HSlider Two Off", "HSlider Two Pressure", "HSlider Two Location", nullptr },
    { 3, 15, 3, -1, "HSlider Three On", "HSlider Three Off", "HSlider Three Pressure", "HSlider Three Location", nullptr },
    { 4, 16, 4, -1, "Rotary Zero On", "Rotary Zero Off", "Rotary Zero Pressure", "Rotary Zero Location", nullptr },
    { 5, 17, 5, -1, "Rotary One On", "Rotary One Off", "Rotary One Pressure", "Rotary One Location", nullptr },
    { 6, 18, 6, -1, "VSlider Zero On", "VSlider Zero Off", "VSlider Zero Pressure", "VSlider Zero Location", nullptr },
    { 7, 19, 7, -1, "VSlider One On", "VSlider One Off", "VSlider One Pressure", "VSlider One Location", nullptr },
    { 8, 20, 8, -1, "VSlider Two On", "VSlider Two Off", "VSlider Two Pressure", "VSlider Two Location", nullptr },
    { 9, 21, 9, -1, "VSlider Three On", "VSlider Three Off", "VSlider Three Pressure", "VSlider Three Location", nullptr },
    { 10, 22, 10, 11, "LongSlider On", "LongSlider Off", "LongSlider Pressure", "LongSlider Location", "LongSlider Width" },
    { 11, 71, -1, -1, "LeftButton Zero On", "LeftButton Zero Off", "LeftButton Zero Pressure", nullptr, nullptr },
    { 12, 72, -1, -1, "RightButton Zero On", "RightButton Zero Off", "RightButton Zero Pressure", nullptr, nullptr },
    { 13, 73, -1, -1, "LeftButton One On", "LeftButton One Off", "LeftButton One Pressure", nullptr, nullptr },
    { 14, 74, -1, -1, "RightButton One On", "RightButton One Off", "RightButton One Pressure", nullptr, nullptr },
    { 15, 75, -1, -1, "LeftButton Two On", "LeftButton Two Off", "LeftButton Two Pressure", nullptr, nullptr },
    { 16, 76, -1, -1, "RightButton Two On", "RightButton Two Off", "RightButton Two Pressure", nullptr, nullptr },
    { 17, 77, -1, -1, "LeftButton Three On", "LeftButton Three Off", "LeftButton Three Pressure", nullptr, nullptr },
    { 18, 78, -1, -1, "RightButton Three On", "RightButton Three Off", "RightButton Three Pressure", nullptr, nullptr },
    { 19, 79, -1, -1, "RhombusButton On", "RhombusButton Off", "RhombusButton Pressure", nullptr, nullptr },
    { 20, 80, -1, -1, "UpButton Zero On", "UpButton Zero Off", "UpButton Zero Pressure", nullptr, nullptr },
    { 21, 81, -1, -1, "DownButton Zero On", "DownButton Zero Off", "DownButton Zero Pressure", nullptr, nullptr },
    { 22, 82, -1, -1, "UpButton One On", "UpButton One Off", "UpButton One Pressure", nullptr, nullptr },
    { 23, 83, -1, -1, "DownButton One On", "DownButton One Off", "DownButton One Pressure", nullptr, nullptr },
    { 24, 84, -1, -1, "RecordButton On", "RecordButton Off", "RecordButton Pressure", nullptr, nullptr },
    { 25, 85, -1, -1, "StopButton On", "StopButton Off", "StopButton Pressure", nullptr, nullptr },
    { 26, 86, -1, -1, "PlayButton On", "PlayButton Off", "PlayButton Pressure", nullptr, nullptr },
};

juce::String translate (const MidiMessage& m) { return ControllerMap::toControlEvent (m); }
} // namespace

//==============================================================================
TEST (ControllerMap, EveryNamedControlSwitchesAndReportsItsLevels)
{
    std::set<juce::String> switchTexts, levelTexts;
    int row = 0;

    for (const auto& c : expectedControls)
    {
        SCOPED_TRACE (c.on);

        // Channels 1 and 16 alternate: the channel plays no part.
        const int ch = (row++ % 2 == 0) ? 1 : 16;

        // Velocity decides nothing beyond on or off: 100 and 1 give the same text, while a note-on
        // with velocity 0 counts as a release, as is the convention in MIDI, and gives the same
        // text as a real note-off.
        EXPECT_EQ (translate (MidiMessage::noteOn (ch, c.note, (juce::uint8) 100)), c.on);
        EXPECT_EQ (translate (MidiMessage::noteOn (ch, c.note, (juce::uint8) 1)), c.on);
        EXPECT_EQ (translate (MidiMessage::noteOn (ch, c.note, (juce::uint8) 0)), c.off);
        EXPECT_EQ (translate (MidiMessage::noteOff (ch, c.note, (juce::uint8) 64)), c.off);
        switchTexts.insert (c.on);
        switchTexts.insert (c.off);

        const std::pair<int, const char*> levels[] = { { c.pressure, c.pressureText },
                                                       { c.location, c.locationText },
                                                       { c.width, c.widthText } };
        for (const auto& [controller, text] : levels)
        {
            if (text == nullptr)
                continue;

            // The raw value follows the text directly: no padding, no separator.
            EXPECT_EQ (translate (MidiMessage::controllerEvent (ch, controller, 0)), juce::String (text) + "0");
            EXPECT_EQ (translate (MidiMessage::controllerEvent (ch, controller, 7)), juce::String (text) + "7");
            EXPECT_EQ (translate (MidiMessage::controllerEvent (ch, controller, 127)), juce::String (text) + "127");
            levelTexts.insert (text);
        }
    }

    // The 27 rows with an on and an off text make 54; 27 pressures, 11 locations and 1 width make
    // 39. As these are sets, two controls sharing a text by mistake would lower a total.
    EXPECT_EQ (switchTexts.size(), 54u);
    EXPECT_EQ (levelTexts.size(), 39u);
}

TEST (ControllerMap, PadsArePassedOnByNumber)
{
    // A controller's value is written straight after its number, so CC23127 is controller 23 at
    // 127 and CC230 is controller 23 at 0. The texts can still be read back, since pad controllers
    // 23 to 70 and pad notes 36 to 51 have two digits each. The cases include both ends of these
    // ranges, where a bound off by one would show.
    const struct { MidiMessage message; const char* text; } cases[] = {
        { MidiMessage::noteOn (1, 36, (juce::uint8) 1), "Note On36" },
        { MidiMessage::noteOn (16, 36, (juce::uint8) 127), "Note On36" },
        { MidiMessage::noteOn (1, 51, (juce::uint8) 0), "Note Off51" },
        { MidiMessage::noteOff (16, 51, (juce::uint8) 64), "Note Off51" },
        { MidiMessage::noteOff (1, 41, (juce::uint8) 0), "Note Off41" },
        { MidiMessage::controllerEvent (1, 23, 127), "CC23127" },
        { MidiMessage::controllerEvent (16, 23, 0), "CC230" },
        { MidiMessage::controllerEvent (1, 23, 64), "CC2364" },
        { MidiMessage::controllerEvent (1, 70, 5), "CC705" },
        { MidiMessage::controllerEvent (16, 70, 127), "CC70127" },
        { MidiMessage::controllerEvent (1, 38, 10), "CC3810" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (translate (c.message), c.text) << c.message.getDescription();
}

TEST (ControllerMap, EverythingOutsideTheMapGivesNothing)
{
    std::vector<MidiMessage> silent;

    for (int note = 0; note < 128; ++note)
    {
        // Notes 0 to 26 are the named controls and 36 to 51 the pads, which leaves 27 to 35 and 52
        // to 127 silent. These bounds are written out apart from the table, so they must be
        // changed along with it.
        const bool mapped = note <= 26 || (note >= 36 && note <= 51);

        if (! mapped)
        {
            silent.push_back (MidiMessage::noteOn (1, note, (juce::uint8) 100));
            silent.push_back (MidiMessage::noteOn (16, note, (juce::uint8) 0));
            silent.push_back (MidiMessage::noteOff (7, note, (juce::uint8) 0));
        }
    }

    // 86 is the last mapped controller, the play button's pressure, so the silent range starts one
    // above it.
    for (int controller = 87; controller < 128; ++controller)
        silent.push_back (MidiMessage::controllerEvent (1, controller, 64));

    // The 15 data bytes of a preset report; createSysExMessage adds the F0 and F7 around them. The
    // device link answers such a message, but it is no control event.
    const juce::uint8 presetReport[] = { 0x7E, 0x00, 0x06, 0x03, 0x00, 0x66, 0x2B, 0x1E,
                                         0x00, 0x00, 0x00, 0x18, 0x12, 0x00, 0x01 };
    for (const auto& m : { MidiMessage::programChange (1, 10),
                           MidiMessage::pitchWheel (1, 8192),
                           MidiMessage::pitchWheel (16, 0),
                           MidiMessage::aftertouchChange (1, 40, 100),  // on a pad's note
                           MidiMessage::aftertouchChange (1, 10, 100),  // on the long slider's note
                           MidiMessage::channelPressureChange (1, 90),
                           MidiMessage::midiClock(),
                           MidiMessage::midiStart(),
                           MidiMessage::songPositionPointer (10),
                           MidiMessage::quarterFrame (1, 2),
                           MidiMessage (0xFF, 0, 0),                    // reset
                           MidiMessage (0xF4, 10, 64),                  // undefined system status
                           MidiMessage::createSysExMessage (presetReport, (int) sizeof (presetReport)),
                           MidiMessage() })                             // empty System Exclusive
        silent.push_back (m);

    // Data bytes of 128 and more never come from a MIDI port; such a message is not the controller's.
    silent.push_back (MidiMessage (0x90, 200, 100));
    // Controller 23 is mapped, so here the value alone puts the message outside the map; in the
    // next one it is the controller number.
    silent.push_back (MidiMessage (0xB0, 23, 200));
    silent.push_back (MidiMessage (0xB0, 150, 3));

    for (const auto& m : silent)
        EXPECT_EQ (translate (m), juce::String()) << m.getDescription();
}
