// The surface drawn from its pictures through the window's renderer (which keeps the shapes it
// scans and copies the pictures row by row) against the same surface drawn afresh by JUCE's own
// renderer: every pixel the same, in every look and wherever elements overlap, painted whole or a changed element at a
// time as the window repaints, at the display scales of a window made larger; and the pictures
// made once, not on every paint.

#include "clock/ManualTime.h"
#include "helpers/ComponentSnapshot.h"
#include "surface/ElementCache.h"
#include "surface/Pad.h"
#include "surface/SurfacePictures.h"
#include "surface/VornaGraph.h"
#include "widgets/Drawing.h"
#include "widgets/SurfaceRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
/** Two surfaces given the same control event messages: one draws from its pictures, the
    other everything afresh on every paint. */
struct Twins
{
    Twins()
    {
        for (auto* graph : { &cached, &fresh })
            graph->setSize (SurfaceLayout::width, SurfaceLayout::height);

        fresh.setCachingPictures (false);
    }

    void send (const std::vector<std::string>& messages)
    {
        for (const auto& m : messages)
            for (auto* graph : { &cached, &fresh })
                graph->actionListenerCallback (m);
    }

    ManualTime time;
    VornaGraph cached { nullptr, time };
    VornaGraph fresh { nullptr, time };
};

/** What a twin paints through: the one drawn from pictures through the window's renderer,
    the one drawn afresh through JUCE's own. */
std::unique_ptr<juce::LowLevelGraphicsContext> contextFor (const VornaGraph& graph, juce::Image& image)
{
    if (graph.isCachingPictures())
        return std::make_unique<SurfaceRenderer> (image);

    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (image);
}

/** The surface at `scale` over `background`, as a window paints it whole. */
juce::Image paintWhole (VornaGraph& graph, juce::Colour background, float scale = 1.0f,
                        juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image image (format, juce::roundToInt (SurfaceLayout::width * scale),
                       juce::roundToInt (SurfaceLayout::height * scale), true);
    const auto context = contextFor (graph, image);
    juce::Graphics g (*context);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    graph.paintEntireComponent (g, true);
    return image;
}

/** What a component asks to have repainted, collected as its window would (it draws nothing:
    the test paints the component itself). */
struct RepaintRecorder : public juce::CachedComponentImage
{
    explicit RepaintRecorder (juce::Component& c) : component (c) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override                               { area.add (component.getLocalBounds()); return false; }
    bool invalidate (const juce::Rectangle<int>& changed) override { area.add (changed); return false; }
    void releaseResources() override {}

    juce::Component& component;
    juce::RectangleList<int> area;
};

/** Paints `area` of the surface into `image` as the window repaints it: cleared, then drawn. */
void repaint (VornaGraph& graph, juce::Image& image, const juce::RectangleList<int>& area)
{
    for (const auto& r : area)
        image.clear (r);

    const auto context = contextFor (graph, image);
    juce::Graphics g (*context);
    g.reduceClipRegion (area);
    graph.paintEntireComponent (g, true);
}

/** The cached twin as its window shows it: painted whole once, then repainted where it asks,
    over the pixels that were there, and compared with the fresh twin drawn whole. */
struct TwinWindow
{
    explicit TwinWindow (Twins& t)
        : twins (t), image (paintWhole (t.cached, juce::Colours::transparentBlack)), asked (new RepaintRecorder (t.cached))
    {
        t.cached.setCachedComponentImage (asked);
        t.cached.setVisible (true);
        asked->area.clear(); // the window is painted whole already
    }

    ~TwinWindow() { twins.cached.setCachedComponentImage (nullptr); }

    /** What the cached twin asked to have repainted since the last call. */
    juce::RectangleList<int> takeAsked() { return std::exchange (asked->area, {}); }

    void repaint (const juce::RectangleList<int>& area) { ::repaint (twins.cached, image, area); }

    void expectAsFresh (const std::string& when) const
    {
        juce::Point<int> first;
        EXPECT_EQ (ComponentSnapshot::differentPixels (image, paintWhole (twins.fresh, juce::Colours::transparentBlack), 0, &first), 0)
            << when << ", first at " << first.toString();
    }

    Twins& twins;
    juce::Image image;
    RepaintRecorder* asked; // owned by the cached twin
};

/** Expects the twins to look alike over a transparent and an opaque background, into an
    image with alpha (a window with shared memory) and into one without (a picture). */
void expectAlike (Twins& t, const std::string& what)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        for (const auto background : { juce::Colours::transparentBlack, Drawing::caseGrey })
        {
            juce::Point<int> first;
            const auto different = ComponentSnapshot::differentPixels (paintWhole (t.cached, background, 1.0f, format),
                                                                       paintWhole (t.fresh, background, 1.0f, format), 0, &first);
            EXPECT_EQ (different, 0) << what << ": first at " << first.toString() << " over " << background.toDisplayString (true)
                                     << (format == juce::Image::RGB ? ", RGB" : ", ARGB");
        }
    }
}

/** Every control touched, at `v` for every pressure, location, width, X and Y. */
std::vector<std::string> touchEverything (int v)
{
    const auto value = std::to_string (v);
    std::vector<std::string> messages;

    for (int pad = 0; pad < 16; ++pad)
    {
        messages.push_back ("Note On" + std::to_string (36 + pad));

        for (int c = 0; c < 3; ++c)
            messages.push_back ("CC" + std::to_string (23 + 3 * pad + c) + value);
    }

    for (const auto* name : { "HSlider Zero", "HSlider One", "HSlider Two", "HSlider Three", "VSlider Zero",
                              "VSlider One", "VSlider Two", "VSlider Three", "LongSlider", "Rotary Zero", "Rotary One" })
        for (const auto* word : { " On", " Pressure", " Location" })
            messages.push_back (name + std::string (word) + value);

    messages.push_back ("LongSlider Width" + value);

    for (const auto* name : { "LeftButton Zero", "RightButton Zero", "LeftButton One", "RightButton One", "LeftButton Two",
                              "RightButton Two", "LeftButton Three", "RightButton Three", "RhombusButton", "UpButton Zero",
                              "DownButton Zero", "UpButton One", "DownButton One", "RecordButton", "StopButton", "PlayButton" })
        for (const auto* word : { " On", " Pressure" })
            messages.push_back (name + std::string (word) + value);

    return messages;
}
} // namespace

TEST (SurfacePictures, TheSurfaceLooksAsDrawnAfreshInEveryLook)
{
    // The overlapping elements in each order of touch, and the values at their ends.
    const std::map<std::string, std::vector<std::string>> states {
        { "idle", {} },
        { "every control at 0", touchEverything (0) },
        { "every control at 64", touchEverything (64) },
        { "every control at 127", touchEverything (127) },
        { "a rotary under the idle rhombus button", { "Rotary Zero On", "Rotary Zero Pressure127", "Rotary Zero Location40" } },
        { "the rhombus button over an idle rotary and sliders", { "RhombusButton On", "RhombusButton Pressure127" } },
        { "the rhombus button over a touched rotary and sliders", { "Rotary One On", "Rotary One Pressure127", "VSlider One On",
                                                                     "VSlider Two On", "VSlider Two Pressure127", "RhombusButton On" } },
        { "an up button under its idle down button", { "UpButton Zero On", "UpButton Zero Pressure127" } },
        { "a down button over its idle up button", { "DownButton One On", "DownButton One Pressure127" } },
        { "a left button under its touched right button", { "LeftButton Two On", "RightButton Two On", "RightButton Two Pressure127" } },
        { "a released rotary", { "Rotary Zero On", "Rotary Zero Off" } },
    };

    for (const auto& [what, messages] : states)
    {
        Twins t;
        t.send (messages);
        expectAlike (t, what);
        expectAlike (t, what + ", painted again");
    }
}

TEST (SurfacePictures, RepaintingWhatChangedKeepsTheSurfaceAsDrawnAfresh)
{
    // As the window repaints: only what the surface asks to have repainted, over the pixels
    // that were there. Elements that overlap change in every order.
    const std::vector<std::string> steps[] = {
        { "Rotary Zero On", "Rotary Zero Pressure120" },
        { "RhombusButton On", "RhombusButton Pressure90" },
        { "Rotary Zero Location99" },
        { "Rotary Zero Off" },
        { "RhombusButton Off" },
        { "DownButton Zero On", "UpButton Zero On" },
        { "UpButton Zero Pressure127" },
        { "DownButton Zero Off" },
        { "UpButton Zero Off", "LeftButton One On" },
        { "Note On41", "CC3890", "CC3920", "CC40110" },
        { "VSlider One On", "VSlider One Location3" },
        { "Note Off41", "LeftButton One Off" },
    };

    Twins t;
    TwinWindow window (t);

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        t.send (steps[i]);
        const auto asked = window.takeAsked();
        ASSERT_FALSE (asked.isEmpty());
        window.repaint (asked);
        window.expectAsFresh ("after step " + std::to_string (i));
    }
}

TEST (SurfacePictures, PicturesFollowTheDisplayScale)
{
    // Made at the scale they are drawn at: at a whole scale every pixel is the same; at a
    // fractional one, the case's rounded corners are cut between device pixels, a few of
    // which may differ a little.
    Twins t;
    t.send (touchEverything (90));

    for (const auto scale : { 2.0f, 1.5f, 1.0f })
    {
        const auto wholeScale = scale == std::round (scale);
        juce::Point<int> first;

        EXPECT_EQ (ComponentSnapshot::differentPixels (paintWhole (t.cached, Drawing::caseGrey, scale),
                                                       paintWhole (t.fresh, Drawing::caseGrey, scale), wholeScale ? 0 : 8, &first), 0)
            << "at scale " << scale << ", first at " << first.toString();
    }
}

//==============================================================================
namespace
{
/** An element that counts how often its base is drawn, in each look. */
struct CountingElement : public LayeredComponent
{
    Look getLook() const override { return touched ? Look::touched : Look::idle; }

    void paintBase (juce::Graphics& g, Look look) const override
    {
        ++bases[(size_t) look];
        g.setColour (look == Look::idle ? juce::Colours::white : juce::Colours::yellow);
        g.fillEllipse (getLocalBounds().toFloat().reduced (2.0f));
    }

    void paintLive (juce::Graphics& g) const override
    {
        g.setColour (juce::Colours::red);
        g.fillEllipse (getLocalBounds().toFloat().reduced (10.0f));
    }

    bool touched = false;
    mutable std::array<int, 2> bases {};
};

/** A surface of two elements, the second over the first, drawn from their pictures. */
struct SmallSurface : public juce::Component
{
    SmallSurface()
    {
        for (auto* e : { &under, &over })
            addAndMakeVisible (*e);

        setSize (100, 60);
        under.setBounds (10, 10, 50, 40);
        over.setBounds (40, 10, 50, 40);
        pictures.layOut ({ { &under, under.getBounds() }, { &over, over.getBounds() } });

        for (auto* e : { &under, &over })
            e->setCachedComponentImage (new ElementCache (pictures, *e));
    }

    ~SmallSurface() override
    {
        for (auto* e : { &under, &over })
            e->setCachedComponentImage (nullptr);
    }

    void paint (juce::Graphics& g) override { pictures.drawSurface (g); }

    static void paintCase (juce::Graphics& g)
    {
        g.setColour (juce::Colours::darkblue);
        g.fillRoundedRectangle (0.0f, 0.0f, 100.0f, 60.0f, 8.0f);
    }

    CountingElement under, over;
    SurfacePictures pictures { *this, paintCase };
};

juce::Image paintAt (juce::Component& c, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale), juce::roundToInt ((float) c.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, true);
    return image;
}
} // namespace

TEST (SurfacePictures, BasesAreDrawnOnceUntilTheScaleChanges)
{
    SmallSurface s;
    using Counts = std::array<int, 2>;

    // Making the pictures draws each element idle twice (once beneath the later ones) and
    // touched once.
    paintAt (s, 1.0f);
    EXPECT_EQ (s.under.bases, (Counts { 2, 1 }));
    EXPECT_EQ (s.over.bases, (Counts { 2, 1 }));

    s.over.touched = true;
    paintAt (s, 1.0f);
    paintAt (s, 1.0f);
    EXPECT_EQ (s.over.bases, (Counts { 2, 1 })) << "repaints copy the pictures";

    // Over a touched element, the one above draws its base itself.
    s.under.touched = true;
    paintAt (s, 1.0f);
    EXPECT_EQ (s.under.bases, (Counts { 2, 1 }));
    EXPECT_EQ (s.over.bases, (Counts { 2, 2 }));

    paintAt (s, 2.0f);
    paintAt (s, 2.0f);
    EXPECT_EQ (s.under.bases, (Counts { 4, 2 })) << "a new scale makes the pictures anew, once";
}

TEST (SurfacePictures, TheWindowsRendererDrawsShapesCutByTheClipAsJuceDoes)
{
    // JUCE scans a shape within the clip's bounds, which cut it (and rounds the cut edge its
    // own way); the renderer keeps a shape scanned within each cut it meets. The surface is
    // drawn afresh here, all of it through shapes, within clips that cut them, twice: once
    // scanned, once from what was kept.
    Twins t;
    t.send (touchEverything (100));
    const auto pad = t.fresh.getLocalArea (t.fresh.getPad (5), t.fresh.getPad (5)->getLocalBounds());

    const juce::RectangleList<int> clips[] = {
        juce::RectangleList<int> (pad.withTrimmedRight (pad.getWidth() / 2)),
        juce::RectangleList<int> (juce::Rectangle<int> (0, 270, SurfaceLayout::width, 7)),
        juce::RectangleList<int> (pad.reduced (30)),
    };

    const auto paint = [&t] (const juce::RectangleList<int>& clip, bool kept)
    {
        juce::Image image (juce::Image::ARGB, SurfaceLayout::width, SurfaceLayout::height, true);
        std::unique_ptr<juce::LowLevelGraphicsContext> context;

        if (kept)
            context = std::make_unique<SurfaceRenderer> (image);
        else
            context = std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (image);

        juce::Graphics g (*context);
        g.reduceClipRegion (clip);
        t.fresh.paintEntireComponent (g, true);
        return image;
    };

    const juce::RectangleList<int> whole (t.fresh.getLocalBounds());
    paint (whole, true); // every shape scanned whole, and kept

    for (int time = 0; time < 2; ++time)
    {
        for (const auto& clip : clips)
        {
            juce::Point<int> first;
            EXPECT_EQ (ComponentSnapshot::differentPixels (paint (clip, true), paint (clip, false), 0, &first), 0)
                << "within " << clip.getBounds().toString() << " (time " << time << "), first at " << first.toString();
        }
    }
}

TEST (SurfacePictures, ElementsPaintedAheadOnThePaintersThreadLookAsDrawnAfresh)
{
    // As the window paints a frame: the touched elements that changed go to the painter's
    // thread, and the window copies them when it repaints what changed. Touched elements over
    // touched siblings are drawn on the message thread as before.
    const std::vector<std::string> steps[] = {
        touchEverything (40),
        touchEverything (100),
        { "Rotary Zero Off", "RhombusButton Pressure20" },
        { "Note On41", "CC3890", "CC3920", "CC40110" },
        { "VSlider One Location3", "HSlider Two Pressure127" },
        { "RhombusButton Off", "Rotary Zero On", "Rotary Zero Location99" },
        { "UpButton Zero Off", "DownButton Zero Pressure12" },
    };

    Twins t;
    TwinWindow window (t);
    int paintedAhead = 0;

    // The frame takes what was asked for until it starts; what is asked for later waits.
    const auto frame = [&]
    {
        const auto areas = window.takeAsked();

        if (t.cached.paintAhead ([&paintedAhead] { ++paintedAhead; }))
            t.cached.finishPaintingAhead();

        window.repaint (areas);
        t.cached.frameShown();
    };

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        t.send (steps[i]);
        frame();
        window.expectAsFresh ("after step " + std::to_string (i));
    }

    EXPECT_GE (paintedAhead, 5);

    // A change while the painter paints shows at the next frame; the frame under way shows
    // what the painter painted.
    t.send ({ "CC3830" });
    const auto areas = window.takeAsked();
    ASSERT_TRUE (t.cached.paintAhead ({}));
    t.cached.finishPaintingAhead();
    t.cached.actionListenerCallback ("CC4050");
    window.repaint (areas);
    t.cached.frameShown();
    window.expectAsFresh ("the frame under way");

    t.fresh.actionListenerCallback ("CC4050");
    frame();
    window.expectAsFresh ("the next frame");
}

TEST (SurfacePictures, AChangedAreaPaintedIntoAnImageOfItsOwnLooksAsTheWholeWindow)
{
    // The window paints what changed into an image that starts at the changed area's corner,
    // so that the surface lies a different number of pixels into it at every paint. Shapes
    // kept from one paint are filled at the next where they lie then.
    Twins t;
    const auto pad = [&t] (int i) { return t.fresh.getLocalArea (t.fresh.getPad (i), t.fresh.getPad (i)->getLocalBounds()); };

    const juce::RectangleList<int> areas[] = {
        juce::RectangleList<int> (pad (5)),
        juce::RectangleList<int> (pad (0).getUnion (pad (15))),
        juce::RectangleList<int> (pad (10).translated (-3, 7).getUnion (pad (2).reduced (20))),
        juce::RectangleList<int> (t.fresh.getLocalBounds()),
    };

    for (const auto value : { 40, 100, 40 })
    {
        t.send (touchEverything (value));
        const auto whole = paintWhole (t.fresh, juce::Colours::transparentBlack);

        for (const auto& area : areas)
        {
            const auto bounds = area.getBounds();
            juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
            auto clip = area;
            clip.offsetAll (-bounds.getX(), -bounds.getY());

            {
                SurfaceRenderer renderer (image, -bounds.getPosition(), clip);
                juce::Graphics g (renderer);
                t.cached.paintEntireComponent (g, true);
            }

            juce::Point<int> first;
            EXPECT_EQ (ComponentSnapshot::differentPixels (image, whole.getClippedImage (bounds).createCopy(), 0, &first), 0)
                << "within " << bounds.toString() << " at " << value << ", first at " << first.toString();
        }
    }
}
