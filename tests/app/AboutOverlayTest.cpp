// The credits panel and the mouse mask that drives it: the click clamp, the corner
// arithmetic and the 8-bit colour steps as pure functions; seeded colour targets; a few
// synthesised mouse events on the real mask; the panel's picture.

#include "app/AboutVornaDemo.h"
#include "app/Instrument.h"
#include "app/MouseMask.h"
#include "app/PluginMessage.h"
#include "helpers/ComponentSnapshot.h"
#include "helpers/FixtureSampleSet.h"
#include "surface/VornaGraph.h"

#include <gtest/gtest.h>

namespace
{
using juce::Point;

constexpr int w = AboutVornaDemo::width;
constexpr int h = AboutVornaDemo::height;

/** A mouse event at (x, y) of the mask, as the mask receives it. */
juce::MouseEvent eventAt (MouseMask& mask, int x, int y)
{
    const Point<float> p ((float) x, (float) y);
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &mask, &mask, now, p, now, 1, false };
}

/** The panel and the mask alone over a surface-sized parent. */
struct Overlay
{
    Overlay()
    {
        parent.setSize (726, 549);
        parent.setVisible (true);
        parent.addChildComponent (about);
        parent.addChildComponent (mask);
        mask.setVisible (true);
        mask.setAlwaysOnTop (true);
    }

    void click (int x, int y) { mask.mouseDown (eventAt (mask, x, y)); }
    void move (int x, int y) { mask.mouseMove (eventAt (mask, x, y)); }

    Point<int> corner() const { return about.getPosition(); }
    std::array<int, 3> colour() const { return { about.red, about.green, about.blue }; }

    juce::Component parent;
    AboutVornaDemo about;
    MouseMask mask { &about };
};
} // namespace

//==============================================================================
TEST (MouseMask, ClampsAndCorners)
{
    struct Case
    {
        const char* what;
        Point<int> (*place) (Point<int>, int, int) noexcept;
        Point<int> mouse, corner;
    };

    const Case cases[] = {
        { "click near the top left: no lower limit", MouseMask::clickCorner, { 10, 10 }, { -118, -74 } },
        { "click left of the mask", MouseMask::clickCorner, { -40, 3 }, { -168, -81 } },
        { "click at the bottom right: limited to 460, 400", MouseMask::clickCorner, { 700, 500 }, { 332, 316 } },
        { "click at the limits", MouseMask::clickCorner, { 460, 400 }, { 332, 316 } },
        { "click inside", MouseMask::clickCorner, { 300, 200 }, { 172, 116 } },
        { "move near the top left: limited to 134, 88", MouseMask::followCorner, { 10, 10 }, { 6, 4 } },
        { "move to the bottom right: limited to 592, 458", MouseMask::followCorner, { 700, 500 }, { 464, 374 } },
        { "move inside", MouseMask::followCorner, { 300, 200 }, { 172, 116 } },
        { "move at the lower limits", MouseMask::followCorner, { 134, 88 }, { 6, 4 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.place (c.mouse, w, h), c.corner) << c.what;

    // Halves in whole pixels, rounded towards zero.
    EXPECT_EQ (MouseMask::cornerFor ({ 0, 0 }, 255, 169), Point<int> (-127, -84));
}

TEST (MouseMask, ColourStepsFiveTowardsTheTargetIn8BitsThatWrap)
{
    struct Case
    {
        int value, target, next;
    };

    const Case cases[] = {
        { 0, 0, 0 },     { 0, 200, 5 },  { 200, 0, 195 }, { 100, 102, 105 }, // overshoots...
        { 105, 102, 100 },                                                   // ...and comes back
        { 252, 254, 1 },                                                     // wraps over the top
        { 3, 0, 254 },                                                       // and under the bottom
        { 254, 254, 254 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MouseMask::stepTowards ((juce::uint8) c.value, (juce::uint8) c.target), c.next) << c.value << " towards " << c.target;
}

TEST (MouseMask, TargetsAreSeededRandomValuesFrom0To254)
{
    AboutVornaDemo about;
    MouseMask a (&about), b (&about);
    a.setSeeds (1, 2, 3);
    b.setSeeds (1, 2, 3);

    int highest = 0;
    bool channelsDiffer = false;

    for (int tick = 0; tick < 2000; ++tick)
    {
        a.timerCallback();
        b.timerCallback();

        ASSERT_EQ (a.getTargetRed(), b.getTargetRed());
        ASSERT_EQ (a.getTargetBlue(), b.getTargetBlue());
        highest = std::max ({ highest, (int) a.getTargetRed(), (int) a.getTargetGreen(), (int) a.getTargetBlue() });
        channelsDiffer |= a.getTargetRed() != a.getTargetGreen();
    }

    EXPECT_EQ (highest, 254) << "nextInt (255): never 255";
    EXPECT_TRUE (channelsDiffer) << "a generator per channel";
}

//==============================================================================
TEST (MouseMask, ClickShowsFollowsAndHides)
{
    Overlay o;
    EXPECT_EQ (o.mask.getBounds(), juce::Rectangle<int> (0, 0, 726, 600));
    EXPECT_EQ (o.about.getBounds(), juce::Rectangle<int> (0, 0, 256, 169));

    // Hidden: moves change nothing.
    o.move (300, 300);
    EXPECT_EQ (o.corner(), Point<int> (0, 0));
    EXPECT_FALSE (o.about.isVisible());

    // A click shows it centred on the pointer, partly outside; the first move brings it in.
    o.click (10, 10);
    EXPECT_TRUE (o.about.isVisible());
    EXPECT_EQ (o.corner(), Point<int> (-118, -74));
    EXPECT_TRUE (o.mask.isTimerRunning());
    EXPECT_EQ (o.mask.getTimerInterval(), 100);

    o.move (10, 10);
    EXPECT_EQ (o.corner(), Point<int> (6, 4));
    EXPECT_EQ (o.colour(), (std::array<int, 3> { 0, 0, 0 })) << "no target yet: the colour stays";

    // The colour steps 5 per move towards the targets of the last tick.
    o.mask.setSeeds (7, 8, 9);
    const auto target = [&] { return std::min ({ o.mask.getTargetRed(), o.mask.getTargetGreen(), o.mask.getTargetBlue() }); };

    do
        o.mask.timerCallback();
    while (target() <= 15);

    o.move (200, 150);
    o.move (201, 150);
    EXPECT_EQ (o.colour(), (std::array<int, 3> { 10, 10, 10 }));
    EXPECT_EQ (o.corner(), Point<int> (201 - 128, 150 - 84));

    // The next click hides it and stops the timer; moving then changes nothing.
    o.click (400, 300);
    EXPECT_FALSE (o.about.isVisible());
    EXPECT_FALSE (o.mask.isTimerRunning());
    o.move (500, 400);
    EXPECT_EQ (o.corner(), Point<int> (73, 66));
    EXPECT_EQ (o.colour(), (std::array<int, 3> { 10, 10, 10 }));

    // Shown again at the bottom right: the click limit, then the move limit.
    o.click (700, 500);
    EXPECT_EQ (o.corner(), Point<int> (332, 316));
    o.move (700, 500);
    EXPECT_EQ (o.corner(), Point<int> (464, 374));
    EXPECT_EQ (o.colour(), (std::array<int, 3> { 15, 15, 15 })) << "it keeps its colour while hidden";
}

TEST (MouseMask, AClickOverThePluginPromptOpensThePanelAboveIt)
{
    // The program's own objects, as the window shows them while the controller is missing.
    FixtureSampleSet set;
    Instrument instrument (set.getFolder());
    auto& surface = instrument.getSurface();
    auto& prompt = instrument.getPrompt();
    auto& credits = instrument.getCredits();
    auto& mask = instrument.getMouseMask();
    surface.setVisible (true);
    prompt.setVisible (true);

    // Over the surface's elements: the prompt, then the hidden panel, then the mask on top.
    const auto index = [&] (juce::Component& c) { return surface.getIndexOfChildComponent (&c); };
    EXPECT_EQ (index (prompt), SurfaceLayout::numChildren);
    EXPECT_EQ (index (credits), SurfaceLayout::numChildren + 1);
    EXPECT_EQ (index (mask), SurfaceLayout::numChildren + 2);
    EXPECT_TRUE (mask.isAlwaysOnTop());
    EXPECT_EQ (mask.getBounds(), juce::Rectangle<int> (0, 0, 726, 600));
    EXPECT_FALSE (credits.isVisible());

    // The mask takes the click though the prompt covers the surface...
    EXPECT_EQ (surface.getComponentAt (262, 300), &mask);
    const auto veiled = ComponentSnapshot::render (surface);

    mask.mouseDown (eventAt (mask, 300, 300));
    EXPECT_TRUE (credits.isVisible());
    EXPECT_EQ (surface.getComponentAt (262, 300), &mask) << "...also once the panel is up";

    // ...and the panel, corner (172, 216), is drawn over the veil: lighter where the veiled
    // body was dark (between rotary One and the pads).
    const auto shown = ComponentSnapshot::render (surface);
    const auto before = ComponentSnapshot::pixel (veiled, 262, 300);
    const auto after = ComponentSnapshot::pixel (shown, 262, 300);
    EXPECT_LT (before.getRed(), 10);
    EXPECT_GT (after.getRed(), before.getRed() + 25) << after.toDisplayString (true)
        << " (a panel under the veil would stay dark)";
}

//==============================================================================
TEST (AboutVornaDemo, PanelBlendsFromItsCornerColourToGreyUnderTheCredits)
{
    AboutVornaDemo about;
    about.red = 200;
    about.green = 40;
    about.blue = 10;
    const auto image = ComponentSnapshot::render (about);
    const auto at = [&] (int x, int y) { return ComponentSnapshot::pixel (image, x, y); };

    // Linear from the opaque corner colour at (0, 0) to 0xD26C6C6C at (256, 136).
    EXPECT_NEAR (at (5, 5).getRed(), 196, 4);
    EXPECT_GE (at (5, 5).getAlpha(), 252);
    EXPECT_NEAR (at (250, 140).getRed(), 0x6C, 4) << "beyond the gradient's end";
    EXPECT_NEAR (at (250, 140).getAlpha(), 0xD2, 2);

    // The dark outline at the panel's edge, nothing in the corners outside it.
    EXPECT_LT (at (128, 2).getRed(), at (128, 5).getRed() - 40);
    EXPECT_EQ (at (0, 0).getAlpha(), 0);
    EXPECT_EQ (at (255, 168).getAlpha(), 0);

    // The credits: light text in lines down the left, clipped at the panel's right edge.
    int textRows = 0, rightmost = 0;
    for (int y = 9; y < 160; ++y)
    {
        bool lit = false;
        for (int x = 10; x < 256; ++x)
        {
            const auto c = at (x, y);
            if (c.getGreen() > 150 && c.getBlue() > 150)
            {
                lit = true;
                rightmost = std::max (rightmost, x);
            }
        }
        textRows += lit ? 1 : 0;
    }

    EXPECT_GT (textRows, 60) << "nine lines of text";
    EXPECT_LE (rightmost, 255);
}

TEST (AboutVornaDemo, CreditsKeepTheirShape)
{
    const auto lines = juce::StringArray::fromLines (AboutVornaDemo::creditsText());
    ASSERT_EQ (lines.size(), 13);

    // Empty lines where the panel's layout has them, and text everywhere else.
    for (int i = 0; i < lines.size(); ++i)
    {
        const bool empty = i == 0 || i == 2 || i == 6 || i == 8 || i == 11;
        EXPECT_EQ (lines[i].isEmpty(), empty) << "line " << i << ": " << lines[i];
    }

    // It names no address: contact and source are in README.
    EXPECT_FALSE (AboutVornaDemo::creditsText().contains ("@"));
    EXPECT_TRUE (lines[1].contains ("Vorna Demo Lab"));
}
