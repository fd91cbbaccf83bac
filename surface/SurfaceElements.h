/*
 * Turns the shared list of kinds into one specialisation per kind, so that templates can pick an
 * element's class at compile time.
 */
#pragma once

#include "surface/ButtonGrid.h"
#include "surface/ElementKinds.h"
#include "surface/SurfaceLayout.h"
#include "widgets/HorizontalSlider.h"
#include "widgets/LongSlider.h"
#include "widgets/ModeButton.h"
#include "widgets/Rotary.h"
#include "widgets/TouchButton.h"
#include "widgets/VerticalSlider.h"

//==============================================================================
/** The class of the surface's elements of each kind: SurfaceElement<kind>::Type. */
template <SurfaceLayout::Kind> struct SurfaceElement;

// The primary template stays undefined: using a kind without a specialisation fails to compile.
#define VORNA_SURFACE_ELEMENT(kind, Class, word) \
    template <> struct SurfaceElement<SurfaceLayout::Kind::kind> { using Type = Class; };

VORNA_ELEMENT_KINDS (VORNA_SURFACE_ELEMENT)

#undef VORNA_SURFACE_ELEMENT
