#pragma once

#include "surface/SurfaceLayout.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

//==============================================================================
/**
    Reads a control event message of the device link: which element of the surface it
    names and the one call it asks of that element.

    The message is tested against the names of the dispatch table in the table's order;
    the first name it contains decides. The number is what getIntValue reads after every
    leading character that occurs anywhere in the name has been trimmed from the message
    (the name's characters as a set, not a prefix). "CC" messages carry a two-digit
    controller number and then one to three digits of value: controller 23 + 3k is
    pad k's pressure, 24 + 3k its X, 25 + 3k its Y (given as 127 minus the value).

    The table's names are the device link's texts (ControllerMap), in this order: the
    pad texts, then by element, long slider, up, down, rhombus, left, right, play, stop
    and record buttons, horizontal and vertical sliders, rotary Zero, rotary One; within
    an element all "On" texts by index, then "Off", "Pressure", "Location", "Width".
*/
class EventDispatch
{
public:
    /** What a row does with a message that contains its name. */
    enum class Rule
    {
        padOn,          // "Note On" n: touch pad n - 36
        padOff,         // "Note Off" n: release pad n - 36
        padController,  // "CC" c v: pad pressure, X or Y
        on,
        off,
        pressure,
        location,
        width
    };

    /** One row of the table: a name and the element it stands for. */
    struct Row
    {
        juce::String name;
        SurfaceLayout::Kind kind;
        int index;
        Rule rule;
    };

    /** The calls the surface makes on its elements. */
    enum class Setter
    {
        setPadState,    // pad grid, with a pad index
        setPadPressure,
        setPadX,
        setPadY,
        setState,       // the named widget
        setPressure,
        setLoc,         // sliders and the long slider
        setLocation,    // rotaries
        setWidth        // the long slider
    };

    /** One call on one element. The value is the raw controller value as a float (setPadY:
        127 minus it); for setState and setPadState it is 1 for a touch and 0 for a release.
        `pad` is the pad index of a pad grid call, -1 otherwise; a pad index outside 0 to 15
        is left for the pad grid to ignore. */
    struct Call
    {
        SurfaceLayout::Kind kind;
        int index;
        Setter setter;
        int pad;
        float value;

        bool operator== (const Call& other) const noexcept
        {
            return kind == other.kind && index == other.index && setter == other.setter
                && pad == other.pad && value == other.value;
        }
    };

    /** The 96 rows in testing order. */
    static const std::vector<Row>& table();

    /** The call that `message` asks for; nothing when it contains none of the names, or
        when it is a "CC" message whose controller number lies below the pads' (a remainder
        below zero). */
    static std::optional<Call> read (const juce::String& message);

private:
    static std::optional<Call> callFor (const Row& row, const juce::String& message);
};
