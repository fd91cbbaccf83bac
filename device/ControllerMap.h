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

    static constexpr int firstPadNote = 36;
    static constexpr int lastPadNote = 51;
    static constexpr int firstPadController = 23;
    static constexpr int lastPadController = 70;

    /** The control event message for `message`, or an empty string if it belongs to no control. */
    static juce::String toControlEvent (const juce::MidiMessage& message);
};
