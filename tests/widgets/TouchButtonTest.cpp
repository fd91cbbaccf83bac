// The touch buttons and the mode button: one table over the nine members, probed where a
// wrong shape, idle gradient, pressure centre or cover would show, and kept as reference
// pictures idle and touched. Their sound is in WidgetSoundTest.cpp.

#include "clock/ManualTime.h"
#include "helpers/ComponentSnapshot.h"
#include "helpers/ReferenceImage.h"
#include "surface/VornaGraph.h"
#include "widgets/ModeButton.h"
#include "widgets/TouchButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using K = SurfaceLayout::Kind;
using juce::Point;

const juce::Colour surface (0xFF2B2B2B);

struct Member
{
    const char* name;
    K kind;
    std::function<std::unique_ptr<juce::Component>()> make;

    Point<int> inside;   // well inside the shape
    Point<int> outside;  // inside the bounds, well outside the shape
    int idleGrey;        // the idle body's grey at `inside`: 255 at its gradient's centre, 0xE4 at its rim
    Point<int> pressureCentre;
};

template <typename Button>
std::function<std::unique_ptr<juce::Component>()> maker()
{
    return [] { return std::make_unique<Button> (nullptr); };
}

// The idle greys follow from each member's gradient: 255 - 27 min (d / R, 1) at the
// pixel's centre, d its distance from the gradient's centre and R the gradient's radius.
const Member members[] = {
    { "upButton",      K::upButton,      maker<UpButton>(),      { 36, 26 }, { 10, 10 }, 245, { 30, 20 } },
    { "downButton",    K::downButton,    maker<DownButton>(),    { 30, 12 }, { 10, 25 }, 228, { 30, 16 } },
    { "leftButton",    K::leftButton,    maker<LeftButton>(),    { 18, 17 }, { 8, 6 },   231, { 14, 17 } },
    { "rightButton",   K::rightButton,   maker<RightButton>(),   { 12, 17 }, { 24, 6 },  228, { 16, 17 } },
    { "playButton",    K::playButton,    maker<PlayButton>(),    { 15, 24 }, { 30, 10 }, 228, { 17, 24 } },
    { "stopButton",    K::stopButton,    maker<StopButton>(),    { 21, 21 }, { 3, 3 },   246, { 21, 21 } },
    { "recordButton",  K::recordButton,  maker<RecordButton>(),  { 24, 24 }, { 10, 10 }, 255, { 24, 24 } },
    { "rhombusButton", K::rhombusButton, maker<RhombusButton>(), { 24, 16 }, { 10, 10 }, 228, { 24, 16 } },
    { "modeButton",    K::modeButton,    maker<ModeButton>(),    { 17, 17 }, { 2, 29 },  252, {} },
};

/** A member at its size on the surface. (Reference pictures are drawn over the surface's
    colour: translucent pixels would not survive a PNG round trip exactly.) */
std::unique_ptr<juce::Component> place (const Member& m)
{
    auto button = m.make();
    button->setBounds (SurfaceLayout::children()[(size_t) SurfaceLayout::rowOf (m.kind, 0)].bounds.withZeroOrigin());
    return button;
}

juce::Image touched (juce::Component& c, float pressure)
{
    if (auto* button = dynamic_cast<TouchButton*> (&c))
    {
        button->setPressure (pressure);
        button->setState (true);
    }

    return ComponentSnapshot::render (c);
}

bool isReddish (juce::Colour c) { return c.getRed() > c.getGreen() + 15; }
bool isGreenish (juce::Colour c) { return c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 40; }
} // namespace

TEST (TouchButton, EachMemberIdle)
{
    for (const auto& m : members)
    {
        SCOPED_TRACE (m.name);
        auto button = place (m);
        const auto image = ComponentSnapshot::render (*button);
        const auto at = [&] (Point<int> p) { return ComponentSnapshot::pixel (image, p.x, p.y); };

        // The body's own gradient, opaque.
        EXPECT_EQ (at (m.inside).getAlpha(), 255);
        EXPECT_NEAR (at (m.inside).getRed(), m.idleGrey, 2);
        EXPECT_EQ (at (m.inside).getRed(), at (m.inside).getBlue());

        // All but the rhombus button first cover their bounds, hiding what they overlap.
        if (m.kind == K::rhombusButton)
            EXPECT_EQ (at (m.outside).getAlpha(), 0);
        else
            EXPECT_EQ (at (m.outside), surface);

        EXPECT_EQ (ReferenceImage::compare (ComponentSnapshot::renderOver (*button, surface), std::string ("widget-") + m.name + "-idle", 2), "");
    }
}

TEST (TouchButton, EachMemberTouched)
{
    for (const auto& m : members)
    {
        if (m.kind == K::modeButton)
            continue; // static: no touch reaches it

        SCOPED_TRACE (m.name);
        auto plain = place (m);
        auto pressed = place (m);
        const auto noPressure = touched (*plain, 0.0f);
        const auto midPressure = touched (*pressed, 63.5f); // a circle 19 across

        const auto at = [] (const juce::Image& image, Point<int> p) { return ComponentSnapshot::pixel (image, p.x, p.y); };
        const auto c = m.pressureCentre;

        // Nothing covered, a glowing edge, the touched body (the same gradient for all).
        EXPECT_EQ (at (noPressure, m.outside).getAlpha(), 0);
        EXPECT_EQ (at (noPressure, m.inside).getAlpha(), 255);

        int greenEdge = 0;
        for (int y = 0; y < noPressure.getHeight(); ++y)
            for (int x = 0; x < noPressure.getWidth(); ++x)
                greenEdge += isGreenish (at (noPressure, { x, y })) ? 1 : 0;
        EXPECT_GT (greenEdge, 20) << "the touch outline";

        // The pressure circle on the member's centre: its ring 9.5 from it, nothing at 13.
        EXPECT_TRUE (isReddish (at (midPressure, c + Point<int> (9, 0)))) << at (midPressure, c + Point<int> (9, 0)).toDisplayString (true);
        EXPECT_TRUE (isReddish (at (midPressure, c - Point<int> (10, 0))));
        EXPECT_EQ (at (midPressure, c + Point<int> (13, 0)), at (noPressure, c + Point<int> (13, 0)));
        EXPECT_EQ (at (midPressure, c - Point<int> (0, 14)), at (noPressure, c - Point<int> (0, 14)));

        EXPECT_EQ (ReferenceImage::compare (ComponentSnapshot::renderOver (*pressed, surface), std::string ("widget-") + m.name + "-touched", 2), "");
    }
}

TEST (TouchButton, KeepsItsPictureAtAnySizeAndShowsThePressureAt38PixelsAtMost)
{
    RecordButton small (nullptr), large (nullptr);
    small.setBounds (0, 0, 48, 48);
    large.setBounds (0, 0, 600, 400); // the size it starts with

    for (auto* b : { &small, &large })
    {
        b->setPressure (127.0f);
        b->setState (true);
    }

    const auto a = ComponentSnapshot::render (small);
    const auto b = ComponentSnapshot::render (large);

    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << ", " << y;

    // Centre (24, 24), diameter 38, ring 38 / 7 wide: red out to 24 + 19 + 2.7.
    EXPECT_TRUE (isReddish (ComponentSnapshot::pixel (b, 24 + 19, 24)));
    EXPECT_EQ (ComponentSnapshot::pixel (b, 24 + 23, 24).getAlpha(), 0);
}

TEST (TouchButton, OnTheSurfaceIdleButtonsCoverTheirNeighboursAndCirclesStopAtTheBounds)
{
    ManualTime time;
    VornaGraph graph (nullptr, time);
    graph.setSize (SurfaceLayout::width, SurfaceLayout::height);

    // Up button Zero (265, 464) and left button Zero (16, 62) touched hard: their circles
    // (centres (30, 20) and (14, 17), 38 across) reach past their bounds.
    for (auto* b : std::initializer_list<TouchButton*> { &graph.element<K::upButton> (0), &graph.element<K::leftButton> (0) })
    {
        b->setPressure (127.0f);
        b->setState (true);
    }

    const auto idleNeighbours = ComponentSnapshot::render (graph);

    graph.element<K::downButton> (0).setState (true);
    graph.element<K::rightButton> (0).setState (true);
    const auto touchedNeighbours = ComponentSnapshot::render (graph);

    const auto at = [] (const juce::Image& image, int x, int y) { return ComponentSnapshot::pixel (image, x, y); };

    // The idle down button, drawn after the up button, covers the up button's circle in
    // the 13 rows they share; touched, it covers nothing and the circle's ring shows.
    EXPECT_EQ (at (idleNeighbours, 265 + 30, 499 + 2), surface);
    EXPECT_TRUE (isReddish (at (touchedNeighbours, 265 + 30, 499 + 2)));

    // Likewise the right button over the right 4 columns of its left button.
    EXPECT_EQ (at (idleNeighbours, 44 + 1, 62 + 17), surface);
    EXPECT_TRUE (isReddish (at (touchedNeighbours, 44 + 1, 62 + 17)));

    // The left button's circle runs to its own edges and stops there.
    EXPECT_TRUE (isReddish (at (idleNeighbours, 16, 62 + 17)));
    EXPECT_EQ (at (idleNeighbours, 16 - 4, 62 + 17), surface);
    EXPECT_EQ (at (idleNeighbours, 16 + 14, 62 - 3), surface);
}
