// One full repaint of the surface as the window paints it: the case, the logos and all
// 29 elements, into a 726 x 549 software image, idle and with every control touched at
// mid pressure (raw value 63.5 for every pressure, location and width).
//
//   VornaRepaintBenchmark [--benchmark_filter=...]
//
// With VORNA_SURFACE_SNAPSHOT=<file.png> in the environment it also writes the surface
// with every control touched, to look at.

#include "clock/ManualTime.h"
#include "sound/AudioEngine.h"
#include "surface/VornaGraph.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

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

/** The surface at the window's content size, idle or touched, on an engine of its own
    (the built sample set: the touches start notes, which nothing renders). */
struct Surface
{
    explicit Surface (bool touched)
    {
        graph.setSize (SurfaceLayout::width, SurfaceLayout::height);

        if (touched)
            for (const auto& child : SurfaceLayout::children())
                graph.visitElement (child.kind, child.index, [] (auto& element) { touch (element); });
    }

    void paint (juce::Image& image)
    {
        image.clear (image.getBounds());
        juce::Graphics g (image);
        graph.paintEntireComponent (g, true);
    }

    AudioEngine engine { juce::File (VORNA_BUILT_SAMPLE_SET) };
    ManualTime time;
    VornaGraph graph { &engine, time };
};

/** Made on the message thread before the benchmarks run, deleted after. */
Surface* surfaces[2] {};

void SurfaceRepaint (benchmark::State& state)
{
    auto& surface = *surfaces[state.range (0)];
    juce::Image image (juce::Image::ARGB, SurfaceLayout::width, SurfaceLayout::height, true);

    for (auto _ : state)
    {
        surface.paint (image);
        benchmark::DoNotOptimize (image.getPixelAt (363, 274));
    }

    state.SetLabel (state.range (0) != 0 ? "every control touched" : "idle");
}

BENCHMARK (SurfaceRepaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

void writeSnapshot (const char* path)
{
    juce::Image image (juce::Image::ARGB, SurfaceLayout::width, SurfaceLayout::height, true);
    surfaces[1]->paint (image);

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

    if (const auto* path = std::getenv ("VORNA_SURFACE_SNAPSHOT"))
        writeSnapshot (path);

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
