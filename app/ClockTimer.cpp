#include "app/ClockTimer.h"

ClockTimer::ClockTimer (Clock& c) : clock (c)
{
    clock.setScheduleListener ([this] { arm(); });
    arm();
}

ClockTimer::~ClockTimer()
{
    clock.setScheduleListener (nullptr);
    stopTimer();
}

void ClockTimer::timerCallback()
{
    clock.runDue();
    arm();
}

void ClockTimer::arm()
{
    const auto due = clock.nextDue();

    if (due == ClockTime::never)
    {
        stopTimer();
        return;
    }

    // Whole milliseconds, rounded up, and at least one: JUCE's timers count in them.
    const auto wait = (due - clock.now() + ClockTime::perMillisecond - 1) / ClockTime::perMillisecond;
    startTimer ((int) juce::jlimit<ClockTime::Time> (1, 60 * 1000, wait));
}
