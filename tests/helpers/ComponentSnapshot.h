#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <ostream>

//==============================================================================
/** Paints components into images headlessly and reads their pixels, for drawing tests. */
class ComponentSnapshot
{
public:
    /** Paints `component` (and its visible children) at its own size, scale 1, into an ARGB image. */
    static juce::Image render (juce::Component& component);

    /** Paints `component` over an opaque background of `background`, as a window would show it. */
    static juce::Image renderOver (juce::Component& component, juce::Colour background);

    /** The colour at (x, y), or transparent black outside the image. */
    static juce::Colour pixel (const juce::Image& image, int x, int y);

    /** The number of pixels of two images of one size in which some channel differs by more
        than `tolerance` (0 to 255); `first` gets the first of them. */
    static int differentPixels (const juce::Image& a, const juce::Image& b, int tolerance = 0,
                                juce::Point<int>* first = nullptr);

    /** Writes the image as PNG, for looking at it by eye; returns false on failure. */
    static bool savePng (const juce::Image& image, const juce::File& file);
};

/** Lets GoogleTest print colours as 0xAARRGGBB. */
namespace juce
{
    inline void PrintTo (const Colour& c, std::ostream* os) { *os << "0x" << c.toDisplayString (true); }
}
