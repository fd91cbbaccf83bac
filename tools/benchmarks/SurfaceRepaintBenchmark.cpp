// Repaints of the surface as the window makes them: into a 726 x 549 ARGB image cleared
// where it is repainted first (JUCE's X11 window paints so), with every control idle or with
// every control touched at mid pressure (raw value 63.5 for every pressure, location and width).
//
//   SurfaceRepaint/0       the whole surface, idle
//   SurfaceRepaint/1       the whole surface, every control touched
//   PadRepaint             one touched pad (pad 5) repainted within its own bounds, as a
//                          change to it asks for, on the surface with every control touched
//   SurfaceFirstPaint      the first paint of a surface just made and sized, every control
//                          touched: what a change of size or display scale costs once
//
//   VornaRepaintBenchmark [--benchmark_filter=...]
//
// repaint-instructions.sh counts the instructions of each case with callgrind (the function
// paintOnce); with VORNA_COUNT_PAINTS in the environment this program says on standard error
// how many paints it made in all, for that count. With VORNA_SURFACE_SNAPSHOT=<file.png> it
// also writes the surface with every control touched, to look at.

#include "sound/AudioEngine.h"
#include "surface/Pad.h"
#include "surface/VornaGraph.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>
#include <memory>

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

/** Every paintOnce, also those Google Benchmark makes while it chooses the number of iterations. */
long long paints = 0;

/** Paints `area` of the surface as the window does: cleared, then the surface over it.
    Kept out of line so that callgrind can count it alone. */
__attribute__ ((noinline)) void paintOnce (VornaGraph& graph, juce::Image& image, juce::Rectangle<int> area)
{
    ++paints;
    image.clear (area);
    juce::Graphics g (image);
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
    VornaGraph graph { &engine };
    juce::Image image { juce::Image::ARGB, SurfaceLayout::width, SurfaceLayout::height, true };
};

/** Made on the message thread before the benchmarks run, deleted after. */
Surface* surfaces[2] {};

const juce::Rectangle<int> everything (0, 0, SurfaceLayout::width, SurfaceLayout::height);

void SurfaceRepaint (benchmark::State& state)
{
    auto& surface = *surfaces[state.range (0)];

    for (auto _ : state)
    {
        paintOnce (surface.graph, surface.image, everything);
        benchmark::DoNotOptimize (surface.image.getPixelAt (363, 274));
    }

    state.SetLabel (state.range (0) != 0 ? "every control touched" : "idle");
}

void PadRepaint (benchmark::State& state)
{
    auto& surface = *surfaces[1];
    auto& pad = *surface.graph.getPad (5);
    const auto area = surface.graph.getLocalArea (&pad, pad.getLocalBounds());

    for (auto _ : state)
    {
        paintOnce (surface.graph, surface.image, area);
        benchmark::DoNotOptimize (surface.image.getPixelAt (area.getCentreX(), area.getCentreY()));
    }

    state.SetLabel ("pad 5 at " + area.toString().toStdString());
}

void SurfaceFirstPaint (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, SurfaceLayout::width, SurfaceLayout::height, true);

    for (auto _ : state)
    {
        state.PauseTiming();
        auto graph = std::make_unique<VornaGraph> (nullptr);
        graph->setSize (SurfaceLayout::width, SurfaceLayout::height);
        touchEverything (*graph);
        state.ResumeTiming();

        paintOnce (*graph, image, everything);

        state.PauseTiming();
        graph = nullptr;
        state.ResumeTiming();
    }
}

BENCHMARK (SurfaceRepaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (PadRepaint)->Unit (benchmark::kMicrosecond);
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
        surface->image.clear (everything);
        juce::Graphics g (surface->image);
        surface->graph.paintEntireComponent (g, true);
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
