#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

//==============================================================================
/**
    The controller's note and controller map, and the control event messages it gives.

    Each named control has one note, which switches it on and off, and one to three
    controllers carrying its pressure, location and width. The sixteen pads are
    passed on by number: notes 36 to 51, controllers 23 to 70.

    A control event message is a fixed text followed directly by decimal numbers:
    "LongSlider On", "HSlider Two Location" 64, "Note On" 36, "CC" 23 127.
*/
class ControllerMap
{
public:
    static constexpr int none = -1;

    /** One named control: its name in messages, its note and its controllers (none where it has none). */
    struct Control
    {
        const char* name;
        int note;
        int pressure;
        int location;
        int width;
    };

    /** Every named control, the one place that fixes their names and numbers. */
    static const std::array<Control, 27> controls;

    /** What a control's text says after its name. */
    enum class Word
    {
        on,
        off,
        pressure,
        location,
        width
    };

    /** Every last word, in the order a control's texts are listed. */
    static constexpr std::array<Word, 5> words { Word::on, Word::off, Word::pressure, Word::location, Word::width };

    /** The text of `control` ending in `word` ("HSlider Zero Location"), or an empty string
        where the control has no such text (a button's location). */
    static juce::String textOf (const Control& control, Word word);

    /** The texts of the pads, which have no names of their own: each is followed by numbers. */
    static constexpr const char* padOnText = "Note On";
    static constexpr const char* padOffText = "Note Off";
    static constexpr const char* padControllerText = "CC";

    static constexpr int firstPadNote = 36;
    static constexpr int lastPadNote = 51;
    static constexpr int firstPadController = 23;
    static constexpr int lastPadController = 70;

    /** The control event message for `message`, or an empty string if it belongs to no control. */
    static juce::String toControlEvent (const juce::MidiMessage& message);
};
