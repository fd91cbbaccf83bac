#pragma once

#include "surface/ButtonGrid.h"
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

#define VORNA_SURFACE_ELEMENT(kind, type) \
    template <> struct SurfaceElement<SurfaceLayout::Kind::kind> { using Type = type; };

VORNA_SURFACE_ELEMENT (padGrid,          ButtonGrid)
VORNA_SURFACE_ELEMENT (rotary,           Rotary)
VORNA_SURFACE_ELEMENT (longSlider,       LongSlider)
VORNA_SURFACE_ELEMENT (upButton,         UpButton)
VORNA_SURFACE_ELEMENT (downButton,       DownButton)
VORNA_SURFACE_ELEMENT (verticalSlider,   VerticalSlider)
VORNA_SURFACE_ELEMENT (horizontalSlider, HorizontalSlider)
VORNA_SURFACE_ELEMENT (leftButton,       LeftButton)
VORNA_SURFACE_ELEMENT (rightButton,      RightButton)
VORNA_SURFACE_ELEMENT (modeButton,       ModeButton)
VORNA_SURFACE_ELEMENT (recordButton,     RecordButton)
VORNA_SURFACE_ELEMENT (stopButton,       StopButton)
VORNA_SURFACE_ELEMENT (playButton,       PlayButton)
VORNA_SURFACE_ELEMENT (rhombusButton,    RhombusButton)

#undef VORNA_SURFACE_ELEMENT
