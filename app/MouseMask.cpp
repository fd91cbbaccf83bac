/*
 * Turns clicks and mouse moves into the position, visibility and colour of a panel that it does
 * not own. A click toggles the panel and starts or stops the target timer with it. The timer only
 * picks new targets; the colour itself advances by one step per mouse move, so it rests while the
 * pointer does.
 */
#include "app/MouseMask.h"

#include "app/AboutVornaDemo.h"

MouseMask::MouseMask (AboutVornaDemo* overlay, Clock& clock)
    : aboutVornaDemo (overlay), targetTimer (clock, [this] { timerCallback(); })
{
    setSize (width, height);
}

MouseMask::~MouseMask() = default;

//==============================================================================
juce::Point<int> MouseMask::cornerFor (juce::Point<int> centre, int overlayWidth, int overlayHeight) noexcept
{
    return { centre.x - overlayWidth / 2, centre.y - overlayHeight / 2 };
}

juce::Point<int> MouseMask::clickCorner (juce::Point<int> click, int overlayWidth, int overlayHeight) noexcept
{
    // A click at (700, 100) is taken as (460, 100), which puts a 200 by 100 panel's corner at
    // (360, 50).
    return cornerFor ({ juce::jmin (click.x, 460), juce::jmin (click.y, 400) }, overlayWidth, overlayHeight);
}

juce::Point<int> MouseMask::followCorner (juce::Point<int> mouse, int overlayWidth, int overlayHeight) noexcept
{
    // Unlike a click, a move also has lower limits: a panel opened by a click at x = 20 is centred
    // there, then jumps to x = 134 on the next move to the same spot.
    return cornerFor ({ juce::jlimit (134, 592, mouse.x), juce::jlimit (88, 458, mouse.y) }, overlayWidth, overlayHeight);
}

juce::uint8 MouseMask::stepTowards (juce::uint8 value, juce::uint8 target) noexcept
{
    if (value < target)
        return (juce::uint8) (value + 5);

    if (value > target)
        return (juce::uint8) (value - 5);

    return value;
}

void MouseMask::setSeeds (juce::int64 redSeed, juce::int64 greenSeed, juce::int64 blueSeed)
{
    redRandom.setSeed (redSeed);
    greenRandom.setSeed (greenSeed);
    blueRandom.setSeed (blueSeed);
}

//==============================================================================
void MouseMask::mouseDown (const juce::MouseEvent& e)
{
    auto& overlay = *aboutVornaDemo;

    if (overlay.isVisible())
    {
        // The targets keep their last values, so a reopened panel steps towards them until the
        // first new tick.
        targetTimer.stop();
        overlay.setVisible (false);
        return;
    }

    // Placed before it is shown, so the panel does not appear at its previous position first.
    overlay.setTopLeftPosition (clickCorner ({ e.getMouseDownX(), e.getMouseDownY() }, overlay.getWidth(), overlay.getHeight()));
    overlay.setVisible (true);
    targetTimer.start (ClockTime::fromMilliseconds (targetInterval));
}

void MouseMask::mouseMove (const juce::MouseEvent& e)
{
    auto& overlay = *aboutVornaDemo;

    if (! overlay.isVisible())
        return;

    overlay.red = stepTowards (overlay.red, targetRed);
    overlay.green = stepTowards (overlay.green, targetGreen);
    overlay.blue = stepTowards (overlay.blue, targetBlue);

    overlay.setTopLeftPosition (followCorner (e.getPosition(), overlay.getWidth(), overlay.getHeight()));
    overlay.animate();
}

void MouseMask::timerCallback()
{
    // The bound of nextInt is exclusive, hence 254 as the highest target.
    targetRed = (juce::uint8) redRandom.nextInt (255);
    targetGreen = (juce::uint8) greenRandom.nextInt (255);
    targetBlue = (juce::uint8) blueRandom.nextInt (255);
}

void MouseMask::paint (juce::Graphics&)
{
}

void MouseMask::resized()
{
}
