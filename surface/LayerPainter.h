#pragma once

#include "widgets/LayeredComponent.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

//==============================================================================
/**
    Paints the live layers of the surface's touched elements on a thread of its own, ahead
    of the window's paint, so that the message thread only copies the finished pixels.

    At a frame, the surface hands the painter the elements that changed (start); the painter
    paints each, as the window paints it whole, into a canvas the size of the window: the
    element's bounds from the picture of its look, then its live layers, read from the
    element's live values (LiveValue). When it is done it says so. The window then paints,
    and each of those elements copies its pixels from the canvas (drawPainted).

    The canvas is the painter's while it paints (isBusy), the message thread's otherwise:
    the message thread reads it, and changes the elements' places, only in between. The
    elements, their pictures and the canvas must not change size while it paints (finish).
*/
class LayerPainter
{
public:
    /** One element to paint, and what it is painted from. */
    struct Job
    {
        const LayeredComponent* element = nullptr;
        LayeredComponent::Look look = LayeredComponent::Look::touched;
        juce::Rectangle<int> bounds;  // the element's bounds in the window
        juce::Image picture;          // the picture of its look, in the canvas's format
        juce::Rectangle<int> pixels;  // the element's part of the picture
    };

    LayerPainter();
    ~LayerPainter();

    /** Starts painting `jobs` into a canvas of `size` in `format`, and calls `whenPainted`
        on the painter's thread once they are painted. Message thread, while not busy. */
    void start (std::vector<Job> jobs, juce::Point<int> size, juce::Image::PixelFormat format,
                std::function<void()> whenPainted);

    /** Whether the painter is painting now. */
    bool isBusy() const noexcept { return busy.load (std::memory_order_acquire); }

    /** Waits until the painter has painted all it was given, and has said so. */
    void finish();

    /** Copies `element`'s painted pixels into `g` (in the element's coordinates) and returns
        true, where the canvas holds the element in `look` at the place in the window where g
        draws it now; false, having drawn nothing, where it does not. Message thread. */
    bool drawPainted (juce::Graphics& g, const LayeredComponent& element, LayeredComponent::Look look) const;

    /** Forgets the painted pixels of `element`, which changed where the painter will not
        paint it anew. Message thread. */
    void forget (const LayeredComponent& element);

    /** Waits for the painter, then forgets every painted element. Message thread. */
    void forgetAll();

private:
    /** What the canvas holds for an element: its bounds in the window and its look. */
    struct Painted
    {
        const LayeredComponent* element;
        juce::Rectangle<int> bounds;
        LayeredComponent::Look look;
    };

    void run();
    static void paint (const juce::Image& canvas, const Job& job);

    std::vector<Painted> painted; // message thread only
    juce::Image canvas;

    std::mutex lock;
    std::condition_variable wake, idle;
    std::vector<Job> jobs;
    std::function<void()> whenPainted;
    bool pending = false; // jobs given, not yet taken
    bool quitting = false;
    std::atomic<bool> busy { false };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (LayerPainter)
};
