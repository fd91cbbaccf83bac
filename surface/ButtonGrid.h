#pragma once

#include "clock/TimeSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class AudioEngine;
class Pad;

//==============================================================================
/**
    The four-by-four grid of pads. It numbers the pads as the controller does (pad 0
    bottom left, pad 15 top right) and turns pad events into sound: a touch plays the
    pad's sample from bank 0 at once, and a pad held for 353 ms of the program's clock
    enters repeat mode, in which the engine retriggers it on the beat grid. A release
    ends the pad's notes in all four banks.

    The hold is a deadline, not a count of timer calls: a touch sets the time at which
    the pad's repeat mode begins, and the engine reads it against the clock on the audio
    thread, so that a busy message thread cannot stretch the hold.
*/
class ButtonGrid : public juce::Component,
                   public juce::ActionListener
{
public:
    static constexpr int numPads = 16;

    /** A grid playing `engine` (or nothing, when null), whose holds run on `time`; `time`
        must outlive it. */
    ButtonGrid (AudioEngine* engine, const TimeSource& time);
    ~ButtonGrid() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Takes no message: the surface calls the setters below. */
    void actionListenerCallback (const juce::String&) override;

    /** Pad indices are 0 to 15; any other is ignored. Values are raw, 0 to 127. */
    void setPadState (int padIndex, bool touched);
    void setX (int padIndex, float x);
    void setY (int padIndex, float y);
    void setPressure (int padIndex, float p);

    /** The pad of that pad index, 0 to 15; null for any other. */
    Pad* getPad (int padIndex) const;

    /** When pad `padIndex`'s hold ends and its repeat mode begins, by the clock; stays so
        while the pad is held. ClockTime::never while it is not held, and for any other index. */
    ClockTime::Time getHoldDeadline (int padIndex) const;

    /** How long a pad is held before it repeats. */
    static constexpr ClockTime::Time holdTime = ClockTime::fromMilliseconds (353);

private:
    static bool isPadIndex (int padIndex) noexcept { return juce::isPositiveAndBelow (padIndex, numPads); }

    AudioEngine* engine = nullptr;
    const TimeSource& time;

    /** The pads by pad index (pointing into padComponents). */
    std::array<Pad*, numPads> pads {};

    /** The pads in creation order: row by row from the top left. */
    std::array<std::unique_ptr<Pad>, numPads> padComponents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonGrid)
};
