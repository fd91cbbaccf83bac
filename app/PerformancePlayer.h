#pragma once

#include "clock/Clock.h"
#include "performance/PerformanceFile.h"

#include <functional>
#include <set>
#include <utility>

class PlaybackPorts;

//==============================================================================
/**
    Plays a recorded performance into the device link in real time, through the
    playback ports named like the controller's, timed by the program's clock: each
    message is handed over when the clock reaches its time, as the offline renderer hands
    it over at the same performance time, so that the window lights and sounds as the
    renderer's pictures and sound show.

    It keeps what the performance holds touched (notes on, pressures above zero) and lets
    all of it go when it stops, by the user, at its end or because the controller took the
    playback ports' place: note-offs and zero pressures through the same device link.

    Message thread only; the clock and the ports must outlive it.
*/
class PerformancePlayer
{
public:
    PerformancePlayer (Clock& clock, PlaybackPorts& ports);
    ~PerformancePlayer();

    /** Plays `performance` with its time 0 at the clock's time `origin`, replacing what played. */
    void play (PerformanceFile performance, ClockTime::Time origin);

    /** Stops at once and releases everything the performance holds touched. */
    void stop();

    bool isPlaying() const noexcept  { return playing; }

    /** Called once a performance has played to its end (not when stopped). */
    std::function<void()> onFinished;

private:
    void playDue();
    void keep (const juce::MidiMessage&);
    void release();

    Clock& clock;
    PlaybackPorts& ports;
    Clock::Job job;

    PerformanceFile performance;
    ClockTime::Time origin = 0;
    size_t next = 0;
    bool playing = false;

    // What the performance holds touched: (channel, note) on, and (channel, pressure
    // controller) above zero.
    std::set<std::pair<int, int>> notesOn, pressures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PerformancePlayer)
};
