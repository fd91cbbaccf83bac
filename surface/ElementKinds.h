#pragma once

//==============================================================================
/*
    The kinds of element on the surface, in one list: each kind with the class that draws
    it and the first word of its controls' names in the control event messages ("HSlider
    Two Location"); the pad grid, whose pads go by number, and the mode button, which no
    message reaches, have no word.

    VORNA_ELEMENT_KINDS (X) expands to X (kind, Class, "Word") for every kind, in the order
    of SurfaceLayout::Kind. The enum itself (SurfaceLayout), the class of each kind
    (SurfaceElement), the surface's factory and visitor (VornaGraph) and the dispatch's
    kind words (EventDispatch) are all made from it, so that a kind is added here alone.
*/
#define VORNA_ELEMENT_KINDS(X)                                  \
    X (padGrid,          ButtonGrid,       nullptr)             \
    X (rotary,           Rotary,           "Rotary")            \
    X (longSlider,       LongSlider,       "LongSlider")        \
    X (upButton,         UpButton,         "UpButton")          \
    X (downButton,       DownButton,       "DownButton")        \
    X (verticalSlider,   VerticalSlider,   "VSlider")           \
    X (horizontalSlider, HorizontalSlider, "HSlider")           \
    X (leftButton,       LeftButton,       "LeftButton")        \
    X (rightButton,      RightButton,      "RightButton")       \
    X (modeButton,       ModeButton,       nullptr)             \
    X (recordButton,     RecordButton,     "RecordButton")      \
    X (stopButton,       StopButton,       "StopButton")        \
    X (playButton,       PlayButton,       "PlayButton")        \
    X (rhombusButton,    RhombusButton,    "RhombusButton")
