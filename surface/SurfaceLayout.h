#pragma once

#include "surface/ElementKinds.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

//==============================================================================
/**
    Where every element of the controller sits on the surface view.

    The rows are in creation order, which is also their paint order among
    themselves: a later child paints over an earlier one where they overlap
    (a down button over the up button above it, a right button over its left
    button, the rhombus button over the rotaries). The layout is fixed and does not
    follow the view's size.
*/
class SurfaceLayout
{
public:
    /** The kinds of element on the surface (ElementKinds.h lists them). */
    enum class Kind
    {
       #define VORNA_KIND_ENUMERATOR(kind, Class, word) kind,
        VORNA_ELEMENT_KINDS (VORNA_KIND_ENUMERATOR)
       #undef VORNA_KIND_ENUMERATOR
    };

    /** One child of the surface view: its kind, its index among its kind (the index word
        "Zero" to "Three" of the control event messages; 0 for single elements) and its bounds. */
    struct Child
    {
        Kind kind;
        int index;
        juce::Rectangle<int> bounds;
    };

    static constexpr int numChildren = 29;

    /** The surface view's size once it is the window's content. */
    static constexpr int width = 726;
    static constexpr int height = 549;

    /** Every child of the surface view, in creation order. */
    static const std::array<Child, numChildren>& children();

    /** The row of the child of that kind and index; -1 when there is none. */
    static int rowOf (Kind kind, int index);
};
