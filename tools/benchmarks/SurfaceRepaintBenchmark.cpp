// Repaints of the surface as the window makes them: into a 726 x 549 ARGB image cleared
// where it is repainted first (JUCE's X11 window paints so when it has shared memory), with
// every control idle or with every control touched at mid pressure (raw value 63.5 for every
// pressure, location and width).
//
//   SurfaceRepaint/0/0     the whole surface, idle
//   SurfaceRepaint/1/0     the whole surface, every control touched
//   SurfaceRepaint/t/1     the same into an opaque RGB image over the window's grey, as the
//                          offline renderer paints its pictures (and a window without shared
//                          memory)
//   PadRepaint             one touched pad (pad 5) repainted within its own bounds, as a
//                          change to it asks for, on the surface with every control touched
//   StreamFrame            one frame of the controller's heaviest stream (as VornaLiveBenchmark
//                          plays it): the sixteen pads and eight band sliders held, each given
//                          new values, then their bounds repainted together
//   SurfaceFirstPaint      the first paint of a surface just made and sized, every control
//                          touched: what a change of size or display scale costs once
//
//   VornaRepaintBenchmark [--benchmark_filter=...]
//
// Every paint goes through the renderer the window paints through (SurfaceRenderer); with
// VORNA_PLAIN_RENDERER in the environment, through JUCE's own software renderer instead, to
// compare the two.
//
// repaint-instructions.sh counts the instructions of each case with callgrind (the function
// paintOnce); with VORNA_COUNT_PAINTS in the environment this program says on standard error
// how many paints it made in all, for that count. With VORNA_SURFACE_SNAPSHOT=<file.png> it
// also writes the surface with every control touched, to look at.

#include "clock/ManualTime.h"
#include "sound/AudioEngine.h"
#include "surface/Pad.h"
#include "surface/VornaGraph.h"
#include "widgets/SurfaceRenderer.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

namespace
{
constexpr float mid = 63.5f;

void touch (ButtonGrid& grid)
{
    for (int i = 0; i < ButtonGrid::numPads; ++i)
    {
        grid.setPadState (i, true);
        grid.setPressure (i, mid);
        grid.setX (i, mid);
        grid.setY (i, mid);
    }
}

template <typename Slider>
void touchSlider (Slider& slider)
{
    slider.setState (true);
    slider.setPressure (mid);
    slider.setLoc (mid);
}

void touch (HorizontalSlider& s) { touchSlider (s); }
void touch (VerticalSlider& s) { touchSlider (s); }

void touch (LongSlider& s)
{
    touchSlider (s);
    s.setWidth (mid);
}

void touch (Rotary& r)
{
    r.setState (true);
    r.setPressure (mid);
    r.setLocation (mid);
}

void touch (TouchButton& b)
{
    b.setState (true);
    b.setPressure (mid);
}

void touch (ModeButton&) {} // static: nothing reaches it

void touchEverything (VornaGraph& graph)
{
    for (const auto& child : SurfaceLayout::children())
        graph.visitElement (child.kind, child.index, [] (auto& element) { touch (element); });
}

/** The context a paint draws through: the window's renderer, or JUCE's own. */
std::unique_ptr<juce::LowLevelGraphicsContext> contextFor (juce::Image& image)
{
    static const bool plain = std::getenv ("VORNA_PLAIN_RENDERER") != nullptr;

    if (plain)
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (image);

    return std::make_unique<SurfaceRenderer> (image);
}

/** Every paintOnce, also those Google Benchmark makes while it chooses the number of iterations. */
long long paints = 0;

/** Paints `area` of the surface as the window does: cleared (or, opaque, filled with the
    window's grey), then the surface over it. Kept out of line so that callgrind can count it alone. */
__attribute__ ((noinline)) void paintOnce (VornaGraph& graph, juce::Image& image, const juce::RectangleList<int>& area)
{
    ++paints;

    for (const auto& r : area)
        image.clear (r, image.hasAlphaChannel() ? juce::Colour() : juce::Colour (0xFF5B5B5B));

    const auto context = contextFor (image);
    juce::Graphics g (*context);
    g.reduceClipRegion (area);
    graph.paintEntireComponent (g, true);
}

/** The surface at the window's content size, idle or touched, on an engine of its own
    (the built sample set: the touches start notes, which nothing renders). */
struct Surface
{
    explicit Surface (bool touched)
    {
        graph.setSize (SurfaceLayout::width, SurfaceLayout::height);

        if (touched)
            touchEverything (graph);
    }

    AudioEngine engine { juce::File (VORNA_BUILT_SAMPLE_SET) };
    ManualTime time;
    VornaGraph graph { &engine, time };
    juce::Image image { juce::Image::ARGB, SurfaceLayout::width, SurfaceLayout::height, true };
    juce::Image opaqueImage { juce::Image::RGB, SurfaceLayout::width, SurfaceLayout::height, true };
};

/** Made on the message thread before the benchmarks run, deleted after. */
Surface* surfaces[2] {};

const juce::RectangleList<int> everything (juce::Rectangle<int> (0, 0, SurfaceLayout::width, SurfaceLayout::height));

void SurfaceRepaint (benchmark::State& state)
{
    auto& surface = *surfaces[state.range (0)];
    auto& image = state.range (1) != 0 ? surface.opaqueImage : surface.image;

    for (auto _ : state)
    {
        paintOnce (surface.graph, image, everything);
        benchmark::DoNotOptimize (image.getPixelAt (363, 274));
    }

    state.SetLabel (std::string (state.range (0) != 0 ? "every control touched" : "idle") + (state.range (1) != 0 ? ", RGB" : ", ARGB"));
}

void PadRepaint (benchmark::State& state)
{
    auto& surface = *surfaces[1];
    auto& pad = *surface.graph.getPad (5);
    const auto area = surface.graph.getLocalArea (&pad, pad.getLocalBounds());

    for (auto _ : state)
    {
        paintOnce (surface.graph, surface.image, juce::RectangleList<int> (area));
        benchmark::DoNotOptimize (surface.image.getPixelAt (area.getCentreX(), area.getCentreY()));
    }

    state.SetLabel ("pad 5 at " + area.toString().toStdString());
}

/** A value that moves every frame, back and forth between 0 and 127 (as the live stream's). */
float sweep (long long step, int offset)
{
    const auto v = (step * 3 + offset) % 254;
    return (float) (v < 127 ? v : 253 - v);
}

void StreamFrame (benchmark::State& state)
{
    using K = SurfaceLayout::Kind;
    ManualTime time;
    VornaGraph graph (nullptr, time);
    graph.setSize (SurfaceLayout::width, SurfaceLayout::height);
    juce::Image image (juce::Image::ARGB, SurfaceLayout::width, SurfaceLayout::height, true);
    auto& grid = graph.element<K::padGrid>();
    juce::RectangleList<int> changed;

    for (int i = 0; i < ButtonGrid::numPads; ++i)
    {
        grid.setPadState (i, true);
        changed.add (graph.getLocalArea (graph.getPad (i), graph.getPad (i)->getLocalBounds()));
    }

    std::vector<BandSlider*> sliders;

    for (int i = 0; i < 4; ++i)
        for (auto* slider : { static_cast<BandSlider*> (&graph.element<K::horizontalSlider> (i)),
                              static_cast<BandSlider*> (&graph.element<K::verticalSlider> (i)) })
        {
            slider->setState (true);
            sliders.push_back (slider);
            changed.add (slider->getBounds());
        }

    {
        const auto context = contextFor (image); // the first paint, which makes the pictures, is not measured
        juce::Graphics g (*context);
        graph.paintEntireComponent (g, true);
    }

    long long step = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        ++step;

        for (int i = 0; i < ButtonGrid::numPads; ++i)
        {
            grid.setPressure (i, 20.0f + sweep (step, i * 7) * 0.75f);
            grid.setX (i, sweep (step, i * 13));
            grid.setY (i, sweep (step, i * 29 + 40));
        }

        for (size_t i = 0; i < sliders.size(); ++i)
        {
            sliders[i]->setPressure (30.0f + sweep (step, (int) i * 11) / 2.0f);
            sliders[i]->setLoc (sweep (step, (int) i * 17));
        }

        state.ResumeTiming();

        paintOnce (graph, image, changed);
    }
}

void SurfaceFirstPaint (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, SurfaceLayout::width, SurfaceLayout::height, true);
    ManualTime time;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto graph = std::make_unique<VornaGraph> (nullptr, time);
        graph->setSize (SurfaceLayout::width, SurfaceLayout::height);
        touchEverything (*graph);
        state.ResumeTiming();

        paintOnce (*graph, image, everything);

        state.PauseTiming();
        graph = nullptr;
        state.ResumeTiming();
    }
}

BENCHMARK (SurfaceRepaint)->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (PadRepaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (StreamFrame)->Unit (benchmark::kMicrosecond);
BENCHMARK (SurfaceFirstPaint)->Unit (benchmark::kMicrosecond);

void writeSnapshot (const char* path)
{
    const auto& image = surfaces[1]->image;
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (path));
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (! (out.openedOk() && png.writeImageToStream (image, out)))
        std::cerr << "could not write " << path << "\n";
}
} // namespace

int main (int argc, char** argv)
{
    // Components and images belong to the message thread, which is this one.
    juce::ScopedJuceInitialiser_GUI gui;
    Surface idle (false), touched (true);
    surfaces[0] = &idle;
    surfaces[1] = &touched;

    // A first paint of each, as the window makes when it shows, outside what is measured.
    for (auto* surface : surfaces)
    {
        for (auto* image : { &surface->image, &surface->opaqueImage })
        {
            const auto context = contextFor (*image);
            juce::Graphics g (*context);
            surface->graph.paintEntireComponent (g, true);
        }
    }

    if (const auto* path = std::getenv ("VORNA_SURFACE_SNAPSHOT"))
        writeSnapshot (path);

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (std::getenv ("VORNA_COUNT_PAINTS") != nullptr)
        std::cerr << "paints: " << paints << "\n";

    return 0;
}
