#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

//==============================================================================
/**
    One of the sixteen pressure- and position-sensitive pads of the surface.

    It draws whether the pad is touched, how hard (a circle growing from the centre)
    and where (a crosshair with a glowing dot), and it is the store of the pad's live
    values for the AudioEngine, which reads X, Y, pressure and the repeat flag on the
    audio thread while the setters run on the message thread. Values are kept in
    pixels; the getters turn them back into the controller's scale of 0 to 127.
*/
class Pad : public juce::Component
{
public:
    Pad();
    ~Pad() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    void setState (bool touched);

    /** X and Y are raw controller values, 0 to 127; a value equal to the last one
        this pad accepted is ignored. A larger Y is lower on the pad. */
    void setX (float x);
    void setY (float y);
    void setPressure (float p);

    /** Repeat mode, set by the pad grid; not drawn. */
    void setRepeat (bool shouldRepeat) noexcept { repeat.store (shouldRepeat, std::memory_order_relaxed); }

    //==============================================================================
    // Called by the engine for every sample: cheap, lock-free, 32-bit float arithmetic
    // in this order so that 48, 63, 96 and 120 come back exactly.
    float getX() const noexcept         { return (xPos.load (std::memory_order_relaxed) - 15.0f) * 127.0f / 70.0f; }
    float getY() const noexcept         { return (yPos.load (std::memory_order_relaxed) - 15.0f) * 127.0f / 70.0f; }
    float getPressure() const noexcept  { return pressureDiameter.load (std::memory_order_relaxed) * 127.0f / 85.0f; }
    bool getRepeat() const noexcept     { return repeat.load (std::memory_order_relaxed); }

    bool getState() const noexcept      { return state; }

    /** Crosshair position and pressure circle diameter, in pixels. */
    float getXPos() const noexcept              { return xPos.load (std::memory_order_relaxed); }
    float getYPos() const noexcept              { return yPos.load (std::memory_order_relaxed); }
    float getPressureDiameter() const noexcept  { return pressureDiameter.load (std::memory_order_relaxed); }

private:
    static float toPixels (float value) noexcept { return value / 127.0f * 70.0f + 15.0f; }

    /** Remembers `value` in `last` and says so, unless it equals the value remembered. */
    static bool takeNew (float value, float& last) noexcept;

    bool state = false;
    std::atomic<float> xPos { 63.0f };
    std::atomic<float> yPos { 63.0f };
    std::atomic<float> pressureDiameter { 0.0f };
    std::atomic<bool> repeat { false };

    // The last values accepted by the setters, to ignore repeats (message thread only).
    float lastX = 0.0f;
    float lastY = 0.0f;
    float lastPressure = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pad)
};
