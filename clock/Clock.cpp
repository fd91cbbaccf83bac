/*
 * Runs jobs from a list that they enter and leave in their own constructor and destructor. A due
 * time of ClockTime::never marks a stopped job. Starting or stopping a job calls the schedule
 * listener, but the rescheduling inside runDue() does not, so its caller has to read nextDue()
 * afterwards.
 */
#include "clock/Clock.h"

#include <algorithm>

Clock::Clock (const TimeSource& t) : time (t) {}

Clock::~Clock() = default;

//==============================================================================
void Clock::runDue()
{
    const auto t = now();

    for (;;)
    {
        // Searched afresh for each run, because the work may start, stop or delete other jobs.
        Job* next = nullptr;

        for (auto* job : jobs)
            if (job->due <= t && (next == nullptr || job->due < next->due || (job->due == next->due && job->order < next->order)))
                next = job;

        if (next == nullptr)
            return;

        // Set for its next run before it runs, so that its work may stop or restart it.
        if (next->interval > 0)
            schedule (*next, next->due + ((t - next->due) / next->interval + 1) * next->interval);
        else
            next->due = ClockTime::never;

        // With due 100, interval 30 and t 170, the job has been set to 100 + (70 / 30 + 1) * 30 =
        // 190, dropping 130 and 160.
        next->work();
    }
}

Clock::Time Clock::nextDue() const noexcept
{
    auto due = ClockTime::never;

    for (const auto* job : jobs)
        due = std::min (due, job->due);

    return due;
}

void Clock::setScheduleListener (std::function<void()> listener)
{
    scheduleListener = std::move (listener);
}

void Clock::schedule (Job& job, Time due)
{
    job.due = due;
    job.order = nextOrder++;
}

void Clock::scheduleChanged()
{
    if (scheduleListener != nullptr)
        scheduleListener();
}

//==============================================================================
Clock::Job::Job (Clock& c, std::function<void()> w) : clock (c), work (std::move (w))
{
    clock.jobs.push_back (this);
}

Clock::Job::~Job()
{
    auto& jobs = clock.jobs;
    jobs.erase (std::remove (jobs.begin(), jobs.end(), this), jobs.end());
}

void Clock::Job::start (Time every)
{
    startAt (clock.now() + every, every);
}

void Clock::Job::startAt (Time first, Time every)
{
    interval = std::max<Time> (0, every);
    clock.schedule (*this, first);
    clock.scheduleChanged();
}

void Clock::Job::stop()
{
    due = ClockTime::never;
    clock.scheduleChanged();
}
