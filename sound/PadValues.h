#pragma once

#include <atomic>

//==============================================================================
/**
    The live values of one pad that the AudioEngine reads on the audio thread: where
    the finger lies, how hard it presses and whether the pad is in repeat mode.

    The pad on the surface owns these values and writes them on the message thread;
    the engine only reads them. Each value is written and read whole, with no ordering
    between them. They are kept as the pad draws them, in pixels (X 0 to 127 gives
    15 to 85, pressure 0 to 127 a circle of 0 to 85); the getters give the
    controller's scale of 0 to 127 back, in 32-bit float arithmetic in this order so
    that 48, 63, 96 and 120 come back exactly.
*/
class PadValues
{
public:
    /** Controller values, 0 to 127. */
    float getX() const noexcept         { return (xPos.load (std::memory_order_relaxed) - 15.0f) * 127.0f / 70.0f; }
    float getY() const noexcept         { return (yPos.load (std::memory_order_relaxed) - 15.0f) * 127.0f / 70.0f; }
    float getPressure() const noexcept  { return pressureDiameter.load (std::memory_order_relaxed) * 127.0f / 85.0f; }
    bool getRepeat() const noexcept     { return repeat.load (std::memory_order_relaxed); }

    /** Sets a value from the controller's scale of 0 to 127. */
    void setX (float x) noexcept            { xPos.store (toPixels (x), std::memory_order_relaxed); }
    void setY (float y) noexcept            { yPos.store (toPixels (y), std::memory_order_relaxed); }
    void setPressure (float p) noexcept     { pressureDiameter.store (p / 127.0f * 85.0f, std::memory_order_relaxed); }
    void setRepeat (bool on) noexcept       { repeat.store (on, std::memory_order_relaxed); }

    /** A position on the pad, 0 to 127, in pixels: 15 to 85. */
    static float toPixels (float value) noexcept { return value / 127.0f * 70.0f + 15.0f; }

    /** The same values in pixels, as the pad draws them. */
    std::atomic<float> xPos { 63.0f };
    std::atomic<float> yPos { 63.0f };
    std::atomic<float> pressureDiameter { 0.0f };
    std::atomic<bool> repeat { false };
};
