/*
 * Hands the engine and `vertical` to BandSlider, adding no behaviour of its own.
 */
#include "widgets/VerticalSlider.h"

VerticalSlider::VerticalSlider (AudioEngine* engineToUse) : BandSlider (engineToUse, vertical) {}
