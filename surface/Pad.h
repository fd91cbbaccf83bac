#pragma once

#include "sound/PadValues.h"
#include "widgets/LayeredComponent.h"
#include "widgets/LiveValue.h"

//==============================================================================
/**
    One of the sixteen pressure- and position-sensitive pads of the surface.

    It draws whether the pad is touched, how hard (a circle growing from the centre)
    and where (a crosshair with a glowing dot), and it owns the pad's live values,
    which the AudioEngine reads on the audio thread while the setters run on the
    message thread. Values are kept in pixels; the getters turn them back into the
    controller's scale of 0 to 127.

    Its base is the pad's body, idle or lit; the pressure circle, the crosshair and the
    glowing dot are its live layers.

    Mind that getX() and getY() are the finger's position on the pad, 0 to 127: they
    hide Component's getters of the pad's position in its parent (use getBounds()).
*/
class Pad : public LayeredComponent
{
public:
    /** A pad without a clock: its repeat mode is only ever on or off (setRepeat). */
    Pad();

    /** A pad whose repeat deadline is read against `time`, which must outlive it. */
    explicit Pad (const TimeSource& time);

    ~Pad() override;

    Look getLook() const override;
    void paintBase (juce::Graphics&, Look) const override;
    void paintLive (juce::Graphics&) const override;
    void resized() override;

    //==============================================================================
    void setState (bool touched);

    /** X and Y are raw controller values, 0 to 127; a value equal to the last one
        this pad accepted is ignored. A larger Y is lower on the pad. */
    void setX (float x);
    void setY (float y);
    void setPressure (float p);

    /** Repeat mode, set by the pad grid; not drawn. */
    void setRepeat (bool shouldRepeat) noexcept          { values.setRepeat (shouldRepeat); }

    /** Repeat mode from `deadline` on, by the pad's clock (ClockTime::never: not at all). */
    void repeatAt (ClockTime::Time deadline) noexcept    { values.repeatAt (deadline); }

    //==============================================================================
    float getX() const noexcept         { return values.getX(); }
    float getY() const noexcept         { return values.getY(); }
    float getPressure() const noexcept  { return values.getPressure(); }
    bool getRepeat() const noexcept     { return values.getRepeat(); }

    bool getState() const noexcept      { return state; }

    /** Crosshair position and pressure circle diameter, in pixels. */
    float getXPos() const noexcept              { return values.xPos.load (std::memory_order_relaxed); }
    float getYPos() const noexcept              { return values.yPos.load (std::memory_order_relaxed); }
    float getPressureDiameter() const noexcept  { return values.pressureDiameter.load (std::memory_order_relaxed); }

    /** The values the engine reads, owned by this pad. */
    const PadValues& getValues() const noexcept { return values; }

private:
    /** Remembers `value` in `last` and says so, unless it equals the value remembered. */
    static bool takeNew (float value, float& last) noexcept;

    LiveValue<bool> state = false;
    PadValues values;

    // The last values accepted by the setters, to ignore repeats (message thread only).
    float lastX = 0.0f;
    float lastY = 0.0f;
    float lastPressure = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pad)
};
