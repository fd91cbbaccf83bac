#pragma once

#include "clock/TimeSource.h"

#include <atomic>
#include <limits>

//==============================================================================
/**
    The live values of one pad that the AudioEngine reads on the audio thread: where
    the finger lies, how hard it presses and from when on the pad is in repeat mode.

    The pad on the surface owns these values and writes them on the message thread;
    the engine only reads them. Each value is written and read whole, with no ordering
    between them. They are kept as the pad draws them, in pixels (X 0 to 127 gives
    15 to 85, pressure 0 to 127 a circle of 0 to 85); the getters give the
    controller's scale of 0 to 127 back, in 32-bit float arithmetic in this order so
    that 48, 63, 96 and 120 come back exactly.

    Repeat mode is a deadline on the program's clock: a held pad repeats from the time
    its hold ends, and the engine compares that time with the clock's own when it reads
    the flag. The hold thus ends on time whatever the message thread is doing.
*/
class PadValues
{
public:
    /** Values without a clock: repeat mode is then only ever on or off (setRepeat). */
    PadValues() = default;

    /** Values whose repeat deadline is read against `time`, which must outlive them. */
    explicit PadValues (const TimeSource& time) : clock (&time) {}

    /** Controller values, 0 to 127. */
    float getX() const noexcept         { return (xPos.load (std::memory_order_relaxed) - 15.0f) * 127.0f / 70.0f; }
    float getY() const noexcept         { return (yPos.load (std::memory_order_relaxed) - 15.0f) * 127.0f / 70.0f; }
    float getPressure() const noexcept  { return pressureDiameter.load (std::memory_order_relaxed) * 127.0f / 85.0f; }

    /** True from the repeat deadline on, as the clock tells the time now. Any thread. */
    bool getRepeat() const noexcept
    {
        const auto from = repeatFrom.load (std::memory_order_relaxed);

        if (from == always || from == ClockTime::never)
            return from == always;

        return clock != nullptr && clock->now() >= from;
    }

    /** The time repeat mode begins; ClockTime::never while it is off and not pending. */
    ClockTime::Time getRepeatDeadline() const noexcept  { return repeatFrom.load (std::memory_order_relaxed); }

    /** Sets a value from the controller's scale of 0 to 127. */
    void setX (float x) noexcept            { xPos.store (toPixels (x), std::memory_order_relaxed); }
    void setY (float y) noexcept            { yPos.store (toPixels (y), std::memory_order_relaxed); }
    void setPressure (float p) noexcept     { pressureDiameter.store (p / 127.0f * 85.0f, std::memory_order_relaxed); }

    /** Repeat mode from `deadline` on (ClockTime::never: not at all). */
    void repeatAt (ClockTime::Time deadline) noexcept { repeatFrom.store (deadline, std::memory_order_relaxed); }

    /** Repeat mode on at once, or off. */
    void setRepeat (bool on) noexcept       { repeatFrom.store (on ? always : ClockTime::never, std::memory_order_relaxed); }

    /** A position on the pad, 0 to 127, in pixels: 15 to 85. */
    static float toPixels (float value) noexcept { return value / 127.0f * 70.0f + 15.0f; }

    /** The same values in pixels, as the pad draws them. */
    std::atomic<float> xPos { 63.0f };
    std::atomic<float> yPos { 63.0f };
    std::atomic<float> pressureDiameter { 0.0f };

private:
    /** A deadline before any time a clock tells: repeat mode on, whatever the time. */
    static constexpr ClockTime::Time always = std::numeric_limits<ClockTime::Time>::min();

    const TimeSource* clock = nullptr;
    std::atomic<ClockTime::Time> repeatFrom { ClockTime::never };
};
