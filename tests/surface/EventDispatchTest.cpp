/*
 * Checks how control texts such as "Note On41" become calls on the surface's elements, in two
 * stages. The first tests need no surface: they compare the table's names with the texts
 * ControllerMap makes from MIDI messages, and what EventDispatch::read returns with the call
 * expected. The later ones send texts into a VornaGraph with its real elements, then look at
 * getters and rendered pixels to see what changed. The split matters because read may return a pad
 * index outside the grid, which the grid then has to ignore.
 */
#include "device/ControllerMap.h"
#include "helpers/ComponentSnapshot.h"
#include "sound/AudioEngine.h"
#include "helpers/FixtureSampleSet.h"
#include "surface/EventDispatch.h"
#include "surface/Pad.h"
#include "surface/VornaGraph.h"
#include "widgets/BandSlider.h"
#include "widgets/LongSlider.h"
#include "widgets/Rotary.h"
#include "widgets/TouchButton.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using K = SurfaceLayout::Kind;
using S = EventDispatch::Setter;
using Call = EventDispatch::Call;

// Puts a call into words for the failure messages, with kind and setter as their enum numbers. The
// empty optional is dealt with first, because reading a member through it would be undefined.
std::string describe (const std::optional<Call>& call)
{
    if (! call)
        return "no call";

    return "kind " + std::to_string ((int) call->kind) + " index " + std::to_string (call->index) + " setter "
         + std::to_string ((int) call->setter) + " pad " + std::to_string (call->pad) + " value " + std::to_string (call->value);
}

/** Every fixed text the device link can send: its messages with the numbers taken off. */
std::set<juce::String> deviceTexts()
{
    // Being a set, it keeps one text for all the notes that differ only in their number.
    std::set<juce::String> texts;

    const auto add = [&] (const juce::MidiMessage& m)
    {
        // An empty text stands for a message the link has no text for, and is left out. Digits go
        // from the end only: "Note On41" becomes "Note On", and in "CC2364" controller and value
        // go together, leaving "CC".
        if (const auto text = ControllerMap::toControlEvent (m); text.isNotEmpty())
            texts.insert (text.trimCharactersAtEnd ("0123456789"));
    };

    for (int n = 0; n < 128; ++n)
    {
        // The velocity must not be zero: a MIDI note-on with velocity 0 counts as a note-off.
        add (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100));
        add (juce::MidiMessage::noteOff (1, n, (juce::uint8) 64));
        add (juce::MidiMessage::controllerEvent (1, n, 64));
    }

    return texts;
}
} // namespace

//==============================================================================
TEST (EventDispatch, NamesAreTheTextsTheDeviceLinkSends)
{
    std::set<juce::String> names;

    // insert() reports false in second for a name already held. Without this check the set would
    // swallow a repeated row, and the comparison with the device's texts would still pass.
    for (const auto& row : EventDispatch::table())
        EXPECT_TRUE (names.insert (row.name).second) << row.name << " twice";

    // The rows add up as 3 for the pads, 5 for the long slider, 12 for the up and down buttons, 3
    // for the rhombus, 24 for left and right, 9 for play, stop and record, 32 for the eight
    // sliders and 8 for the rotaries.
    EXPECT_EQ (EventDispatch::table().size(), 96u);
    // Equality holds both ways: a row that no message produces fails, and so does a text that no
    // row names.
    EXPECT_EQ (names, deviceTexts());
}

TEST (EventDispatch, ATextThatHoldsTwoNamesMakesTheCallOfTheFirstInTableOrder)
{
    // Each text holds the later name of two neighbours in the table's order first: read in
    // any other order, it makes the other call. Pads come first; then by element, long slider,
    // up, down, rhombus, left, right, play, stop and record buttons, horizontal and vertical
    // sliders, rotary Zero, rotary One; within an element every On by index, then every Off,
    // Pressure, Location, Width.
    constexpr int none = -1;

    // The numbers come out as 0 because the text starts with a character that is not in the
    // matched name. In the first case "L" does not occur in "Note Off", so nothing is trimmed, the
    // 40 is never reached, and the pad is 0 - 36 = -36.
    const struct { const char* text; Call call; } cases[] = {
        { "LongSlider On Note Off40",                      Call { K::padGrid, 0, S::setPadState, -36, 0.0f } },
        { "UpButton Zero On LongSlider Off",               Call { K::longSlider, 0, S::setState, none, 0.0f } },
        { "DownButton Zero On UpButton One Off",           Call { K::upButton, 1, S::setState, none, 0.0f } },
        { "RhombusButton On DownButton One Off",           Call { K::downButton, 1, S::setState, none, 0.0f } },
        { "LeftButton Zero On RhombusButton Off",          Call { K::rhombusButton, 0, S::setState, none, 0.0f } },
        { "RightButton Zero On LeftButton Three Off",      Call { K::leftButton, 3, S::setState, none, 0.0f } },
        { "PlayButton On RightButton Three Off",           Call { K::rightButton, 3, S::setState, none, 0.0f } },
        { "StopButton On PlayButton Off",                  Call { K::playButton, 0, S::setState, none, 0.0f } },
        { "RecordButton On StopButton Off",                Call { K::stopButton, 0, S::setState, none, 0.0f } },
        { "HSlider Zero On RecordButton Off",              Call { K::recordButton, 0, S::setState, none, 0.0f } },
        { "VSlider Zero On HSlider Three Off",             Call { K::horizontalSlider, 3, S::setState, none, 0.0f } },
        { "Rotary Zero On VSlider Three Off",              Call { K::verticalSlider, 3, S::setState, none, 0.0f } },
        { "Rotary One On Rotary Zero Location",            Call { K::rotary, 0, S::setLocation, none, 0.0f } },
        { "HSlider Zero Off HSlider Three On",             Call { K::horizontalSlider, 3, S::setState, none, 1.0f } },
        { "HSlider Zero Pressure HSlider Three Off",       Call { K::horizontalSlider, 3, S::setState, none, 0.0f } },
        { "HSlider Zero Location HSlider Three Pressure",  Call { K::horizontalSlider, 3, S::setPressure, none, 0.0f } },
        { "LongSlider Width LongSlider Location",          Call { K::longSlider, 0, S::setLoc, none, 0.0f } },
    };

    // read() returns an optional, and an empty one is unequal to any call, so a text that is not
    // recognised fails here without being dereferenced.
    for (const auto& c : cases)
        EXPECT_EQ (EventDispatch::read (c.text), c.call)
            << "\"" << c.text << "\": " << describe (EventDispatch::read (c.text)) << ", expected " << describe (c.call);
}

TEST (EventDispatch, EachTextMakesItsOneCall)
{
    // The pad field of a call that is not for the grid. A grid call can hold -1 too, as "CC2064"
    // does, but there it is a computed index.
    constexpr int none = -1;

    struct Case
    {
        const char* text;
        // Empty where the text must make no call at all, which differs from a call the grid
        // ignores.
        std::optional<Call> call;
    };

    // For pad controllers, take 23 from the controller and divide by 3: the quotient is the pad,
    // and remainder 0, 1 or 2 picks pressure, X or Y. "CC4240" gives 19, so pad 6 and X. "CC7099"
    // gives 47, so pad 15 and Y, whose value is turned round: 127 - 99 = 28. Below 23 the division
    // rounds towards zero: 20 gives -3, so pad -1 with remainder 0 and still a call, while 22
    // gives remainder -1, which matches no setter.
    const Case cases[] = {
        // Pad notes: the pad index is the note minus 36.
        { "Note On36",                  Call { K::padGrid, 0, S::setPadState, 0, 1.0f } },
        { "Note Off51",                 Call { K::padGrid, 0, S::setPadState, 15, 0.0f } },
        { "Note On",                    Call { K::padGrid, 0, S::setPadState, -36, 1.0f } },  // the grid ignores it
        { "Note On99",                  Call { K::padGrid, 0, S::setPadState, 63, 1.0f } },

        // Pad controllers: two digits of controller, then a value of one to three digits.
        { "CC23127",                    Call { K::padGrid, 0, S::setPadPressure, 0, 127.0f } },
        { "CC2464",                     Call { K::padGrid, 0, S::setPadX, 0, 64.0f } },
        { "CC250",                      Call { K::padGrid, 0, S::setPadY, 0, 127.0f } },
        { "CC7099",                     Call { K::padGrid, 0, S::setPadY, 15, 28.0f } },
        { "CC705",                      Call { K::padGrid, 0, S::setPadY, 15, 122.0f } },
        { "CC6810",                     Call { K::padGrid, 0, S::setPadPressure, 15, 10.0f } },
        { "CC4240",                     Call { K::padGrid, 0, S::setPadX, 6, 40.0f } },
        { "CC2364x",                    Call { K::padGrid, 0, S::setPadPressure, 0, 64.0f } },   // after the value: ignored
        { "CC235 ",                     Call { K::padGrid, 0, S::setPadPressure, 0, 5.0f } },
        { "CC231279",                   Call { K::padGrid, 0, S::setPadPressure, 0, 127.0f } },  // a fourth digit too
        { "CC23",                       Call { K::padGrid, 0, S::setPadPressure, 0, 0.0f } },
        { "CC7164",                     Call { K::padGrid, 0, S::setPadPressure, 16, 64.0f } },  // the grid ignores it
        { "CC2064",                     Call { K::padGrid, 0, S::setPadPressure, -1, 64.0f } },  // the grid ignores it
        { "CC2264",                     std::nullopt },   // remainder below zero
        { "CC",                         std::nullopt },

        // Every kind of widget and every last word.
        { "LongSlider On",              Call { K::longSlider, 0, S::setState, none, 1.0f } },
        { "LongSlider Off",             Call { K::longSlider, 0, S::setState, none, 0.0f } },
        { "LongSlider Pressure5",       Call { K::longSlider, 0, S::setPressure, none, 5.0f } },
        { "LongSlider Location0",       Call { K::longSlider, 0, S::setLoc, none, 0.0f } },
        { "LongSlider Width127",        Call { K::longSlider, 0, S::setWidth, none, 127.0f } },
        { "UpButton One On",            Call { K::upButton, 1, S::setState, none, 1.0f } },
        { "DownButton Zero Pressure12", Call { K::downButton, 0, S::setPressure, none, 12.0f } },
        { "RhombusButton Off",          Call { K::rhombusButton, 0, S::setState, none, 0.0f } },
        { "LeftButton Three Pressure1", Call { K::leftButton, 3, S::setPressure, none, 1.0f } },
        { "RightButton Two On",         Call { K::rightButton, 2, S::setState, none, 1.0f } },
        { "PlayButton Pressure64",      Call { K::playButton, 0, S::setPressure, none, 64.0f } },
        { "StopButton On",              Call { K::stopButton, 0, S::setState, none, 1.0f } },
        { "RecordButton Off",           Call { K::recordButton, 0, S::setState, none, 0.0f } },
        { "HSlider Two Location64",     Call { K::horizontalSlider, 2, S::setLoc, none, 64.0f } },
        { "HSlider Zero Off",           Call { K::horizontalSlider, 0, S::setState, none, 0.0f } },
        { "VSlider Three Pressure7",    Call { K::verticalSlider, 3, S::setPressure, none, 7.0f } },
        { "VSlider One Location100",    Call { K::verticalSlider, 1, S::setLoc, none, 100.0f } },
        { "Rotary One Location5",       Call { K::rotary, 1, S::setLocation, none, 5.0f } },
        { "Rotary Zero On",             Call { K::rotary, 0, S::setState, none, 1.0f } },

        // The number: the name's characters are trimmed as a set, whatever their order.
        { "LongSlider LocationLo12",    Call { K::longSlider, 0, S::setLoc, none, 12.0f } },
        { "Zero HSlider Zero Pressure40", Call { K::horizontalSlider, 0, S::setPressure, none, 40.0f } },
        { "xHSlider Zero Pressure40",   Call { K::horizontalSlider, 0, S::setPressure, none, 0.0f } },
        { "HSlider Zero Pressure",      Call { K::horizontalSlider, 0, S::setPressure, none, 0.0f } },
        { "HSlider Zero Pressure-5",    Call { K::horizontalSlider, 0, S::setPressure, none, -5.0f } },  // not clamped

        // First match in table order where a text holds two names.
        { "HSlider Zero On LongSlider Off",  Call { K::longSlider, 0, S::setState, none, 0.0f } },
        { "HSlider One Off HSlider Three On", Call { K::horizontalSlider, 3, S::setState, none, 1.0f } },
        { "Rotary One OnUpButton Zero Pressure3", Call { K::upButton, 0, S::setPressure, none, 0.0f } },
        { "HSlider One PressureCC2364",      std::nullopt },   // "CC" decides, and reads no controller

        // Texts that name nothing.
        { "",                           std::nullopt },
        { "HSlider Four On",            std::nullopt },
        { "hslider zero on",            std::nullopt },
        { "Note on36",                  std::nullopt },
        { "ModeButton On",              std::nullopt },
        { "LongSlider",                 std::nullopt },
        { "Rotary Two Location5",       std::nullopt },
        { "UpButton Two On",            std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (EventDispatch::read (c.text), c.call)
            << "\"" << c.text << "\": " << describe (EventDispatch::read (c.text)) << ", expected " << describe (c.call);
}

//==============================================================================
namespace
{
/** The surface with its real elements, on an engine playing the fixture set. */
class SurfaceDispatch : public ::testing::Test
{
protected:
    // Gives the surface its layout size before any test body runs, so that pictures of it are
    // taken at that size.
    SurfaceDispatch() { graph.setSize (SurfaceLayout::width, SurfaceLayout::height); }

    // Calls the listener directly instead of broadcasting, so the message has been handled when
    // this returns and the next line can check its effect.
    void send (const char* message) { graph.actionListenerCallback (message); }

    // The kind is a template argument, so the reference returned can have the element's own class
    // and getters without a cast.
    template <SurfaceLayout::Kind kind>
    auto& element (int index = 0) { return graph.element<kind> (index); }

    // The order of these three members matters. The engine is built from the set's folder and the
    // graph from the engine's address; destruction runs backwards, so the graph goes before the
    // engine it points to, and the engine before the set.
    FixtureSampleSet set;
    AudioEngine engine { set.getFolder() };
    VornaGraph graph { &engine };
};
} // namespace

TEST_F (SurfaceDispatch, PadMessagesReachTheirPad)
{
    // Held by reference, so each check below reads the live pad and not a copy from before the
    // messages.
    const auto& pad = *graph.getPad (5);

    // Note 41 is pad 41 - 36 = 5. Controllers 38, 39 and 40 are 15, 16 and 17 above 23, which is
    // pad 5 again with remainders 0, 1 and 2: pressure, X and Y.
    send ("Note On41");
    EXPECT_TRUE (pad.getState());
    send ("CC3899");
    EXPECT_EQ (pad.getPressure(), 99.0f);
    send ("CC3963");
    EXPECT_EQ (pad.getX(), 63.0f);
    // A sent 0 becomes Y 127. It is compared with a tolerance because the pad turns the value into
    // a crosshair position and back in floats.
    send ("CC400");
    EXPECT_NEAR (pad.getY(), 127.0f, 1.0e-4f) << "Y runs the other way on screen";
    send ("Note Off41");
    EXPECT_FALSE (pad.getState());

    for (int i = 0; i < 16; ++i)
    {
        if (i == 5)
            continue;

        // A message that went astray would leave its pressure of 99 or a touch on one of these
        // pads.
        EXPECT_FALSE (graph.getPad (i)->getState() || graph.getPad (i)->getPressure() != 0.0f) << "pad " << i;
    }
}

TEST_F (SurfaceDispatch, EveryWidgetMessageChangesWhatItNamesAndNothingElse)
{
    // Each element's touch, pressure, location and width as its own getters show them.
    struct Reading
    {
        bool touched = false;
        float pressure = 0.0f, location = 0.0f, width = 0.0f;
    };

    // Reads the children in child order, which has to match the order of
    // SurfaceLayout::children(), because the checks below use one index for both.
    const auto readAll = [&]
    {
        std::vector<Reading> readings;

        for (int row = 0; row < SurfaceLayout::numChildren; ++row)
        {
            auto* child = graph.getChildComponent (row);
            Reading r;

            // Fields that a class has no getter for stay zero, and a child of none of these
            // classes keeps the default Reading, so neither can show a change. A rotary's angle
            // stands for its location.
            if (auto* slider = dynamic_cast<BandSlider*> (child))
                r = { slider->isTouched(), slider->getPressure(), slider->getLoc() };
            else if (auto* longSlider = dynamic_cast<LongSlider*> (child))
                r = { longSlider->isTouched(), longSlider->getPressure(), longSlider->getLoc(), longSlider->getBandWidth() };
            else if (auto* rotary = dynamic_cast<Rotary*> (child))
                r = { rotary->isTouched(), rotary->getPressure(), rotary->getAngle() };
            else if (auto* button = dynamic_cast<TouchButton*> (child))
                r = { button->isTouched(), button->getPressure() };

            readings.push_back (r);
        }

        return readings;
    };

    using Rule = EventDispatch::Rule;
    const auto& layout = SurfaceLayout::children();

    // In table order, so that each element's "On" comes before its "Off".
    for (const auto& row : EventDispatch::table())
    {
        // On a pad row the added 90 would choose the target instead of a value: "Note On90" is pad
        // 54, outside the grid.
        if (row.kind == SurfaceLayout::Kind::padGrid)
            continue;

        const auto before = readAll();
        // The 90 has to differ from what the element holds, or a pressure, location or width
        // message would change nothing to see. "On" and "Off" rows carry it too, and must leave
        // those three values alone.
        send ((row.name + "90").toRawUTF8());
        const auto after = readAll();

        for (size_t i = 0; i < after.size(); ++i)
        {
            // Both kind and index must match, so a message for one slider that also moved its
            // neighbour of the same kind fails.
            const bool named = layout[i].kind == row.kind && layout[i].index == row.index;
            const auto& b = before[i];
            const auto& a = after[i];
            const auto where = row.name + " -> element " + juce::String ((int) i);

            // Each check compares two truths, so it fails when the named value stays put as well
            // as when another one moves. An "Off" shows as a change only because the same
            // element's "On" went before it.
            EXPECT_EQ (a.touched != b.touched, named && (row.rule == Rule::on || row.rule == Rule::off)) << where;
            EXPECT_EQ (a.pressure != b.pressure, named && row.rule == Rule::pressure) << where;
            EXPECT_EQ (a.location != b.location, named && row.rule == Rule::location) << where;
            EXPECT_EQ (a.width != b.width, named && row.rule == Rule::width) << where;
        }
    }
}

TEST_F (SurfaceDispatch, TextsThatNameNothingOrNoPadChangeNothing)
{
    // Starts from a touched slider and a touched pad 4 (40 - 36), so that a stray release would
    // show as well as a stray touch.
    send ("HSlider One On");
    send ("Note On40");
    const auto before = ComponentSnapshot::render (graph);

    // Some of these do make a call, but for a pad outside 0 to 15: "Note On99" gives 63, "Note On"
    // -36, "Note Off35" -1, "CC7164" 16 and "CC2064" -1. The others make no call.
    for (const auto* text : { "", "Hello", "HSlider Four On", "ModeButton On", "Note On99", "Note On", "Note Off35",
                              "CC7164", "CC2064", "CC2264", "CC" })
    {
        send (text);
        // Compared with the one picture taken at the start, so small changes cannot build up
        // unseen from text to text.
        EXPECT_EQ (ComponentSnapshot::differentPixels (ComponentSnapshot::render (graph), before), 0) << text;
    }

    EXPECT_TRUE (element<SurfaceLayout::Kind::horizontalSlider> (1).isTouched());
    EXPECT_TRUE (graph.getPad (4)->getState());
    // The engine is asked as well, because a call could reach it without changing a pixel.
    EXPECT_FALSE (engine.isBandActive());
}
