#pragma once

#include "clock/TimeSource.h"

#include <cstdint>
#include <functional>
#include <vector>

//==============================================================================
/**
    The program's clock: its time, told by a TimeSource, and the periodic work that runs
    on it, each piece a Job.

    runDue() runs every job that is due by the time now, in time order, and jobs due at
    the same time in the order they were set to it. A job that comes due every interval
    keeps to its grid: it runs once however late it is run, and next at the first time
    of its grid after now, so that missed runs are dropped rather than made up. Live the
    clock is the monotonic clock, and a JUCE timer calls runDue() in time for the next
    job due; offline the renderer moves performance time on to each time a job is due
    and calls runDue() there, so that every job runs at the times it would run live and
    in the same order.

    Threads: jobs are made, started, stopped, deleted and run on the message thread;
    now() may be read from any thread. Every Job must be deleted before its Clock.
*/
class Clock
{
public:
    using Time = ClockTime::Time;

    explicit Clock (const TimeSource& time);
    ~Clock();

    Time now() const noexcept                  { return time.now(); }
    const TimeSource& getTime() const noexcept { return time; }

    /** Runs every job due by now, in time order. */
    void runDue();

    /** The time the next job is due; ClockTime::never while no job is running. */
    Time nextDue() const noexcept;

    /** Called whenever a job is started or stopped, so that a live clock can set its timer
        for the next job due; null for none. */
    void setScheduleListener (std::function<void()> listener);

    //==============================================================================
    /** One piece of work that the clock runs: at a time, and then every interval until
        it is stopped. Deleting it stops it. */
    class Job
    {
    public:
        Job (Clock& clock, std::function<void()> work);
        ~Job();

        /** Runs the work one `interval` from now and every `interval` after, as a timer does. */
        void start (Time interval);

        /** Runs the work at `first` and every `interval` after it; once, when `interval` is 0. */
        void startAt (Time first, Time interval);

        void stop();

        bool isRunning() const noexcept    { return due != ClockTime::never; }
        Time getInterval() const noexcept  { return interval; }

    private:
        friend class Clock;

        Clock& clock;
        const std::function<void()> work;
        Time due = ClockTime::never;
        Time interval = 0;
        std::uint64_t order = 0; // among jobs due at the same time, the earlier set runs first

        Job (const Job&) = delete;
        Job& operator= (const Job&) = delete;
    };

private:
    void schedule (Job&, Time due);
    void scheduleChanged();

    const TimeSource& time;
    std::vector<Job*> jobs;
    std::uint64_t nextOrder = 0;
    std::function<void()> scheduleListener;

    Clock (const Clock&) = delete;
    Clock& operator= (const Clock&) = delete;
};
