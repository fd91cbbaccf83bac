// The program's clock: jobs run in time order and, at one time, in the order they were set
// to it; a periodic job keeps its grid and drops runs it missed; a pad's repeat deadline is
// read against the clock's time.

#include "clock/Clock.h"
#include "clock/ManualTime.h"
#include "sound/PadValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr ClockTime::Time ms = ClockTime::perMillisecond;

/** A clock on a time the test moves on, and a log of what its jobs did. */
struct ClockTest : public ::testing::Test
{
    /** Moves the time on to `t` and runs what is due; returns what ran, in order. */
    std::vector<std::string> runAt (ClockTime::Time t)
    {
        ran.clear();
        time.set (t);
        clock.runDue();
        return ran;
    }

    /** A job that writes `name` and the time it ran at into the log. */
    std::unique_ptr<Clock::Job> job (const std::string& name)
    {
        return std::make_unique<Clock::Job> (clock, [this, name] { ran.push_back (name + "@" + std::to_string (time.now() / ms)); });
    }

    ManualTime time;
    Clock clock { time };
    std::vector<std::string> ran;
};

using Log = std::vector<std::string>;
} // namespace

TEST_F (ClockTest, JobsRunInTimeOrderAndAtOneTimeInTheOrderTheyWereSet)
{
    auto watch = job ("watch"), level = job ("level"), once = job ("once");
    watch->startAt (0, 100 * ms);
    level->startAt (0, 100 * ms);
    once->startAt (150 * ms, 0);

    EXPECT_EQ (clock.nextDue(), 0);
    EXPECT_EQ (runAt (0), (Log { "watch@0", "level@0" }));
    EXPECT_EQ (runAt (99 * ms), Log {});
    EXPECT_EQ (clock.nextDue(), 100 * ms);
    EXPECT_EQ (runAt (250 * ms), (Log { "watch@250", "level@250", "once@250" })) << "due at 100, 150 and 200: once each, in time order";
    EXPECT_EQ (runAt (300 * ms), (Log { "watch@300", "level@300" })) << "the 100 ms grid kept, the missed run dropped";
    EXPECT_FALSE (once->isRunning()) << "a job without an interval runs once";

    // Set again at a time it shares with another: it runs after the one set before it.
    watch->startAt (400 * ms, 100 * ms);
    EXPECT_EQ (runAt (400 * ms), (Log { "level@400", "watch@400" }));
}

TEST_F (ClockTest, AStartedJobRunsOneIntervalFromNowAndAStoppedOrDeletedOneNever)
{
    auto timer = job ("timer");
    time.set (30 * ms);
    timer->start (100 * ms);
    EXPECT_TRUE (timer->isRunning());
    EXPECT_EQ (timer->getInterval(), 100 * ms);
    EXPECT_EQ (runAt (129 * ms), Log {});
    EXPECT_EQ (runAt (130 * ms), Log { "timer@130" });

    timer->stop();
    EXPECT_FALSE (timer->isRunning());
    EXPECT_EQ (clock.nextDue(), ClockTime::never);
    EXPECT_EQ (runAt (1000 * ms), Log {});

    timer->start (10 * ms);
    timer = nullptr;
    EXPECT_EQ (clock.nextDue(), ClockTime::never);
    EXPECT_EQ (runAt (2000 * ms), Log {});
}

TEST_F (ClockTest, TheScheduleListenerHearsEveryStartAndStop)
{
    int changes = 0;
    clock.setScheduleListener ([&] { ++changes; });
    auto timer = job ("timer");

    timer->start (10 * ms);
    timer->startAt (0, 0);
    timer->stop();
    EXPECT_EQ (changes, 3);

    runAt (0);
    EXPECT_EQ (changes, 3) << "running due work changes nothing it must hear of";
}

TEST_F (ClockTest, APadRepeatsFromItsDeadlineAsTheClockTellsTheTime)
{
    PadValues pad (time);
    EXPECT_FALSE (pad.getRepeat());

    time.set (1000 * ms);
    pad.repeatAt (time.now() + 353 * ms);
    EXPECT_EQ (pad.getRepeatDeadline(), 1353 * ms);

    time.set (1353 * ms - 1);
    EXPECT_FALSE (pad.getRepeat());
    time.set (1353 * ms);
    EXPECT_TRUE (pad.getRepeat());

    pad.setRepeat (false);
    EXPECT_FALSE (pad.getRepeat());
    EXPECT_EQ (pad.getRepeatDeadline(), ClockTime::never);

    // Without a clock, repeat mode is only ever on or off.
    PadValues unclocked;
    unclocked.setRepeat (true);
    EXPECT_TRUE (unclocked.getRepeat());
    unclocked.repeatAt (0);
    EXPECT_FALSE (unclocked.getRepeat()) << "no clock tells it the deadline has come";
}
