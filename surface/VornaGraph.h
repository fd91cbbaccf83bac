#pragma once

#include "clock/TimeSource.h"
#include "surface/EventDispatch.h"
#include "surface/SurfaceElements.h"
#include "surface/SurfaceLayout.h"
#include "surface/SurfacePictures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class AudioEngine;
class Pad;
class Sampler;

//==============================================================================
/**
    The on-screen replica of the controller: it paints the case with the two logos,
    holds one element for every control of the controller at the place the
    SurfaceLayout gives it, and receives the device link's control event messages.

    The elements are reached by kind and index, as the layout names them:
    element<SurfaceLayout::Kind::horizontalSlider> (2) is horizontal slider Two.

    Painting: the case and logos, and each element's base in each look, are drawn once
    into pictures that are drawn again only when the size or the display scale changes
    (SurfacePictures). A change to an element repaints the element's own bounds: its
    picture is copied and its live layers drawn over it. Every pixel is the one that
    drawing everything afresh gives. In the window, the live layers of the touched elements
    that changed are painted ahead of each frame on a painter thread, and copied (paintAhead).
*/
class VornaGraph : public juce::Component,
                   public juce::ActionListener
{
public:
    /** The surface playing `engine` (or nothing, when null), whose pads' holds run on
        `time`, which must outlive it. */
    VornaGraph (AudioEngine* engine, const TimeSource& time);
    ~VornaGraph() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

    /** When a paint of the surface or of any of its elements last ended, on the millisecond
        counter (juce::Time::getMillisecondCounterHiRes); 0 before the first. */
    double getLastPaintTime() const noexcept { return lastPaintTime; }
    void resized() override;

    /** A control event message of the device link: the one call it names, on the element
        it names (EventDispatch); a message that names nothing is dropped. */
    void actionListenerCallback (const juce::String& message) override;

    /** The pad of that pad index, 0 to 15; null for any other index. */
    Pad* getPad (int index) const;

    void setLongSliderSampler (Sampler* sampler);

    /** At a frame of the window: hands the live layers of the elements that changed since
        the last frame to the painter's thread (SurfacePictures::paintAhead), which calls
        `whenPainted` on that thread once they are painted; false where it had nothing to
        paint ahead. Until then the window should not paint (isPaintingAhead): what changed
        is painted there, and copied when the window paints. */
    bool paintAhead (std::function<void()> whenPainted);
    bool isPaintingAhead() const noexcept { return pictures.isPaintingAhead(); }

    /** Waits until the painter has painted what it was given and has called back. */
    void finishPaintingAhead() { pictures.finishPaintingAhead(); }

    /** Says that the window has painted the frame that paintAhead started. */
    void frameShown() { pictures.frameShown(); }

    /** When the elements that the last frame painted ahead were handed to the painter, on
        the millisecond counter: the frame shows the values they had then, or later ones. */
    double getLastPaintAheadTime() const noexcept { return lastPaintAheadTime; }

    /** Draws the case and the logos afresh, as the cached picture of them holds them. */
    void paintCase (juce::Graphics&) const;

    /** Whether the surface draws from its pictures (the default) or everything afresh on
        every paint, as a reference for tests and benchmarks; both give the same pixels.
        While it draws from its pictures, its elements that lie over no other cover their
        bounds and say so (isOpaque): a snapshot of such an element alone shows black where
        it draws nothing. */
    void setCachingPictures (bool shouldCache);
    bool isCachingPictures() const noexcept { return cachingPictures; }

    //==============================================================================
    /** The element of that kind and index ("Zero" to "Three" of the messages; 0 for single
        elements), as its own class. The index must name an element of the layout. */
    template <SurfaceLayout::Kind kind>
    typename SurfaceElement<kind>::Type& element (int index = 0) const
    {
        const auto row = SurfaceLayout::rowOf (kind, index);
        jassert (row >= 0);
        return static_cast<typename SurfaceElement<kind>::Type&> (*elements[(size_t) row]);
    }

    /** Calls `function` with the element of that kind and index as its own class, when the
        layout has one; returns whether it did. */
    template <typename Function>
    bool visitElement (SurfaceLayout::Kind kind, int index, Function&& function) const
    {
        if (SurfaceLayout::rowOf (kind, index) < 0)
            return false;

        switch (kind)
        {
           #define VORNA_VISIT_KIND(k, Class, word) \
            case SurfaceLayout::Kind::k: function (element<SurfaceLayout::Kind::k> (index)); break;
            VORNA_ELEMENT_KINDS (VORNA_VISIT_KIND)
           #undef VORNA_VISIT_KIND
        }

        return true;
    }

    /** The two logos, PNG files compiled into the program. */
    static const char* const vorna_png;
    static const int vorna_pngSize;
    static const char* const orvande_png;
    static const int orvande_pngSize;

private:
    /** Makes `call` on its element; returns false when that element has no such setter. */
    bool perform (const EventDispatch::Call& call);

    /** Everything the surface draws over its case, in paint order, at its bounds now. */
    std::vector<SurfacePictures::Item> itemsToDraw() const;

    /** Hands every element with looks an ElementCache, or takes them back (the elements
        delete them). */
    void addElementCaches();
    void removeElementCaches();

    AudioEngine* engine = nullptr;

    /** The elements in layout order, which is also their creation and paint order. */
    std::array<std::unique_ptr<juce::Component>, SurfaceLayout::numChildren> elements;

    juce::Image vornaLogo;
    juce::Image orvandeLogo;

    bool cachingPictures = true;
    double lastPaintTime = 0.0;
    double lastPaintAheadTime = 0.0;
    SurfacePictures pictures { *this, [this] (juce::Graphics& g) { paintCase (g); } };

    /** The elements that are opaque only while drawn from the pictures. */
    std::vector<juce::Component*> opaqueThroughPictures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornaGraph)
};
