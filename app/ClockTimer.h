#pragma once

#include "clock/Clock.h"

#include <juce_events/juce_events.h>

//==============================================================================
/**
    Wakes the live program's clock: a JUCE timer on the message thread set for the time
    the clock's next job is due, which then runs every job due and sets itself again. It
    sleeps while no job runs, and is set anew whenever a job starts or stops.

    JUCE's timers are late when the message thread is busy; the jobs that run here are
    those that may be (the port watch, the level feedback, the colour targets). The pads'
    holds do not wait for it: the audio thread reads their deadlines against the clock's
    time itself.

    Message thread only; the clock must outlive it.
*/
class ClockTimer : private juce::Timer
{
public:
    explicit ClockTimer (Clock& clock);
    ~ClockTimer() override;

private:
    void timerCallback() override;

    /** Sets the timer for the next job due, or stops it when none is. */
    void arm();

    Clock& clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClockTimer)
};
