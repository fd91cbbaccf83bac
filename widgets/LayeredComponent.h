#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    An element of the surface whose picture comes in two parts: a base, which changes
    only with the element's look (idle or touched), and live layers drawn over it from
    the element's current values (pressure circle, crosshair, knob, band, marker, and the
    outlines drawn over them).

    paint() draws the base of the look the element has now, then, when touched, the live
    layers: together they are the element's whole picture. The surface keeps the bases
    as ready-made pictures and draws only the live layers over them (ElementCache).

    The split changes no pixel: the base is the first part of the drawing, the live
    layers the rest, in the same order. An idle element has no live layers.
*/
class LayeredComponent : public juce::Component
{
public:
    enum class Look
    {
        idle,
        touched
    };

    static constexpr int numLooks = 2;

    using juce::Component::Component;

    /** The look the element has now. */
    virtual Look getLook() const = 0;

    /** Draws the base of `look`, which depends on nothing but the look and the element's size. */
    virtual void paintBase (juce::Graphics&, Look) const = 0;

    /** Draws the live layers over the touched base. Called only while the element is touched,
        on the message thread or, in the window, on the surface's painter thread while the
        message thread goes on (LayerPainter): it reads the element's live values, which are
        LiveValues, and nothing else that changes but with the element's size. */
    virtual void paintLive (juce::Graphics&) const {}

    /** The base of the look the element has now, then its live layers. */
    void paint (juce::Graphics&) final;
};
