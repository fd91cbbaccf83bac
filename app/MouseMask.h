#pragma once

#include "clock/Clock.h"

#include <juce_gui_basics/juce_gui_basics.h>

class AboutVornaDemo;

//==============================================================================
/**
    An invisible layer over the whole surface, always on top, that takes every mouse
    event over the window's content and drives the credits panel: a click shows the
    panel at the pointer (or hides it when it is up), moving the mouse drags the panel
    along and steps its corner colour towards targets that jump to new random values
    every 100 ms of the program's clock while the panel is up.
*/
class MouseMask : public juce::Component
{
public:
    static constexpr int width = 726;
    static constexpr int height = 600;

    /** The interval of the colour targets' timer, in milliseconds. */
    static constexpr int targetInterval = 100;

    /** The mask over `overlay`, whose colour targets change on `clock`; both must outlive it. */
    MouseMask (AboutVornaDemo* overlay, Clock& clock);
    ~MouseMask() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Sets the three colour targets anew, each from 0 to 254: the colour targets' timer,
        a job on the clock. */
    void timerCallback();

    /** Whether the colour targets' timer runs, and its interval in milliseconds. */
    bool isTimerRunning() const noexcept  { return targetTimer.isRunning(); }
    int getTimerInterval() const noexcept { return (int) (targetTimer.getInterval() / ClockTime::perMillisecond); }

    //==============================================================================
    /** The panel's top-left corner that puts its centre on `centre`: halves of the size in
        whole pixels, rounded towards zero. */
    static juce::Point<int> cornerFor (juce::Point<int> centre, int overlayWidth, int overlayHeight) noexcept;

    /** Where a click puts the panel: x limited to 460 and y to 400 (no lower limit). */
    static juce::Point<int> clickCorner (juce::Point<int> click, int overlayWidth, int overlayHeight) noexcept;

    /** Where a mouse move puts the panel: x limited to 134 to 592, y to 88 to 458. */
    static juce::Point<int> followCorner (juce::Point<int> mouse, int overlayWidth, int overlayHeight) noexcept;

    /** One step of a colour channel towards its target: 5 up or down in 8-bit arithmetic
        that wraps (252 + 5 is 1), none when it is there. */
    static juce::uint8 stepTowards (juce::uint8 value, juce::uint8 target) noexcept;

    //==============================================================================
    /** Seeds the red, green and blue generators (each is seeded at random at construction). */
    void setSeeds (juce::int64 redSeed, juce::int64 greenSeed, juce::int64 blueSeed);

    juce::uint8 getTargetRed() const noexcept { return targetRed; }
    juce::uint8 getTargetGreen() const noexcept { return targetGreen; }
    juce::uint8 getTargetBlue() const noexcept { return targetBlue; }

private:
    juce::Random redRandom, greenRandom, blueRandom;

    /** Black until the first timer tick, which gives the panel's first targets. */
    juce::uint8 targetRed = 0, targetGreen = 0, targetBlue = 0;

    AboutVornaDemo* aboutVornaDemo = nullptr;
    Clock::Job targetTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MouseMask)
};
