#include "surface/LayerPainter.h"

#include "widgets/SurfaceRenderer.h"

#include <algorithm>
#include <utility>

LayerPainter::LayerPainter() = default;

LayerPainter::~LayerPainter()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        quitting = true;
    }

    wake.notify_one();

    if (thread.joinable())
        thread.join();
}

void LayerPainter::start (std::vector<Job> jobsToPaint, juce::Point<int> size, juce::Image::PixelFormat format,
                          std::function<void()> callback)
{
    jassert (! isBusy());

    if (! canvas.isValid() || canvas.getFormat() != format || canvas.getWidth() < size.x || canvas.getHeight() < size.y)
    {
        const auto keep = canvas.isValid() && canvas.getFormat() == format;
        canvas = juce::Image (format, juce::jmax (1, size.x, keep ? canvas.getWidth() : 1),
                              juce::jmax (1, size.y, keep ? canvas.getHeight() : 1), true);
        painted.clear();
    }

    // Set down before the painter starts: the canvas holds these once it has finished, and no
    // longer what lay where they go (an element that overlaps one of them).
    for (const auto& job : jobsToPaint)
    {
        painted.erase (std::remove_if (painted.begin(), painted.end(),
                                       [&] (const Painted& p) { return p.bounds.intersects (job.bounds); }),
                       painted.end());
        painted.push_back ({ job.element, job.bounds, job.look });
    }

    {
        const std::lock_guard<std::mutex> guard (lock);
        jobs = std::move (jobsToPaint);
        whenPainted = std::move (callback);
        pending = true;
        busy.store (true, std::memory_order_release);
    }

    if (! thread.joinable())
        thread = std::thread ([this] { run(); });

    wake.notify_one();
}

void LayerPainter::finish()
{
    std::unique_lock<std::mutex> guard (lock);
    idle.wait (guard, [this] { return ! busy.load (std::memory_order_relaxed); });
}

void LayerPainter::run()
{
    std::unique_lock<std::mutex> guard (lock);

    for (;;)
    {
        wake.wait (guard, [this] { return quitting || pending; });

        if (quitting)
            return;

        const auto toPaint = std::exchange (jobs, {});
        pending = false;
        guard.unlock();

        for (const auto& job : toPaint)
            paint (canvas, job);

        guard.lock();
        busy.store (false, std::memory_order_release);

        // Under the lock: once finish() returns, the painter has said all it will say.
        if (auto callback = std::exchange (whenPainted, {}))
            callback();

        idle.notify_all();
    }
}

void LayerPainter::paint (const juce::Image& canvas, const Job& job)
{
    // As the window paints the element when it paints itself whole: clipped to the element's
    // bounds in the window, the origin moved to them.
    SurfaceRenderer renderer (canvas, {}, juce::RectangleList<int> (job.bounds));
    juce::Graphics g (renderer);
    g.setOrigin (job.bounds.getPosition());

    if (! renderer.copyOpaque (job.picture, job.pixels, {}))
        g.drawImageAt (job.picture.getClippedImage (job.pixels), 0, 0);

    if (job.look != LayeredComponent::Look::idle)
        job.element->paintLive (g);
}

bool LayerPainter::drawPainted (juce::Graphics& g, const LayeredComponent& element, LayeredComponent::Look look) const
{
    if (isBusy())
        return false;

    const auto found = std::find_if (painted.begin(), painted.end(), [&] (const Painted& p) { return p.element == &element; });
    auto* renderer = SurfaceRenderer::of (g);

    // Painted in another format, the same picture would blend to other pixels.
    if (found == painted.end() || found->look != look || renderer == nullptr
         || renderer->getTargetFormat() != canvas.getFormat()
         || renderer->positionInWindow() != std::optional (found->bounds.getPosition()))
        return false;

    return renderer->copyOpaque (canvas, found->bounds, {});
}

void LayerPainter::forget (const LayeredComponent& element)
{
    painted.erase (std::remove_if (painted.begin(), painted.end(), [&] (const Painted& p) { return p.element == &element; }),
                   painted.end());
}

void LayerPainter::forgetAll()
{
    finish();
    painted.clear();
}
