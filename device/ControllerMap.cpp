/*
 * Turns the controller's MIDI messages into control event texts by looking them up by number. The
 * control table is the single source: on first use, textOf() builds each control's texts from it,
 * and they are filed in arrays indexed by note or controller number. toControlEvent() then filters
 * out what cannot belong to the controller, handles the pads by number range, and looks up
 * everything else. An empty string means "no control" throughout, both in the arrays and in the
 * result.
 */
#include "device/ControllerMap.h"

// Notes and controller numbers serve as indices into arrays of 128, so each must be 0 to 127 or,
// for a controller, none. The pressure, location and width columns share one array, so a
// controller number may appear only once across all three. Numbers must also stay clear of the pad
// ranges, which are tested first: a control on note 40 would be reported as a pad.
const std::array<ControllerMap::Control, 27> ControllerMap::controls { {
    //  name                  note  pressure  location  width
    { "HSlider Zero",          0,    12,       0,        none },
    { "HSlider One",           1,    13,       1,        none },
    { "HSlider Two",           2,    14,       2,        none },
    { "HSlider Three",         3,    15,       3,        none },
    { "Rotary Zero",           4,    16,       4,        none },
    { "Rotary One",            5,    17,       5,        none },
    { "VSlider Zero",          6,    18,       6,        none },
    { "VSlider One",           7,    19,       7,        none },
    { "VSlider Two",           8,    20,       8,        none },
    { "VSlider Three",         9,    21,       9,        none },
    { "LongSlider",           10,    22,      10,        11   },
    { "LeftButton Zero",      11,    71,       none,     none },
    { "RightButton Zero",     12,    72,       none,     none },
    { "LeftButton One",       13,    73,       none,     none },
    { "RightButton One",      14,    74,       none,     none },
    { "LeftButton Two",       15,    75,       none,     none },
    { "RightButton Two",      16,    76,       none,     none },
    { "LeftButton Three",     17,    77,       none,     none },
    { "RightButton Three",    18,    78,       none,     none },
    { "RhombusButton",        19,    79,       none,     none },
    { "UpButton Zero",        20,    80,       none,     none },
    { "DownButton Zero",      21,    81,       none,     none },
    { "UpButton One",         22,    82,       none,     none },
    { "DownButton One",       23,    83,       none,     none },
    { "RecordButton",         24,    84,       none,     none },
    { "StopButton",           25,    85,       none,     none },
    { "PlayButton",           26,    86,       none,     none },
} };

juce::String ControllerMap::textOf (const Control& control, Word word)
{
    const juce::String name (control.name);

    switch (word)
    {
        case Word::on:       return name + " On";
        case Word::off:      return name + " Off";
        // The last three words depend on the control having that controller: "PlayButton" has a
        // pressure text but gets an empty string for location and width.
        case Word::pressure: return control.pressure != none ? name + " Pressure" : juce::String();
        case Word::location: return control.location != none ? name + " Location" : juce::String();
        case Word::width:    return control.width != none ? name + " Width" : juce::String();
    }

    return {};
}

namespace
{
/** The fixed texts by note and by controller number, made once from the control table. */
struct Texts
{
    // Entries that no control fills stay empty, which is how a lookup finds that a number is
    // unassigned.
    std::array<juce::String, 128> on, off, level;

    Texts()
    {
        using Word = ControllerMap::Word;

        for (const auto& c : ControllerMap::controls)
        {
            on[(size_t) c.note] = ControllerMap::textOf (c, Word::on);
            off[(size_t) c.note] = ControllerMap::textOf (c, Word::off);

            const std::pair<int, Word> levels[] = { { c.pressure, Word::pressure },
                                                    { c.location, Word::location },
                                                    { c.width, Word::width } };
            // Skipping none keeps -1 from becoming a huge index. LongSlider fills entries 22, 10
            // and 11; a button fills just one.
            for (const auto& [number, word] : levels)
                if (number != ControllerMap::none)
                    level[(size_t) number] = ControllerMap::textOf (c, word);
        }
    }

    static const Texts& get()
    {
        // Built by the first call; the language makes that initialisation safe when threads race,
        // and afterwards the texts are only read.
        static const Texts texts;
        return texts;
    }
};

// Messages made by JUCE's MIDI input never carry a data byte of 128 or more; one that
// does is not the controller's and gets no message.
bool isDataByte (int value) { return juce::isPositiveAndBelow (value, 128); }
} // namespace

//==============================================================================
juce::String ControllerMap::toControlEvent (const juce::MidiMessage& message)
{
    // System messages, System Exclusive included, have no channel; every channel counts alike.
    // A note or controller message always has three bytes; a shorter one is not the controller's.
    if (message.getChannel() == 0 || message.getRawDataSize() < 3)
        return {};

    const auto& texts = Texts::get();

    if (message.isNoteOnOrOff())
    {
        const int note = message.getNoteNumber();

        if (! isDataByte (note))
            return {};

        // A note-on with velocity 0 is a release.
        const bool isOn = message.isNoteOn (false);

        // The number follows the text without a space: note 36 pressed gives "Note On36".
        if (note >= firstPadNote && note <= lastPadNote)
            return juce::String (isOn ? padOnText : padOffText) + juce::String (note);

        return isOn ? texts.on[(size_t) note] : texts.off[(size_t) note];
    }

    if (message.isController())
    {
        const int controller = message.getControllerNumber();
        const int value = message.getControllerValue();

        if (! isDataByte (controller) || ! isDataByte (value))
            return {};

        // Controller 23 with value 127 gives "CC23127". Every pad controller has two digits, so
        // the value always begins at the fifth character.
        if (controller >= firstPadController && controller <= lastPadController)
            return padControllerText + juce::String (controller) + juce::String (value);

        // Without this test an unassigned controller would yield a bare number. Controller 2 with
        // value 64 gives "HSlider Two Location64".
        if (texts.level[(size_t) controller].isNotEmpty())
            return texts.level[(size_t) controller] + juce::String (value);
    }

    // Unassigned controllers end here, as do other channel messages such as pitch bend.
    return {};
}
