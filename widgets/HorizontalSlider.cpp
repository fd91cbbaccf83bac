/*
 * Only builds a BandSlider with the engine and the horizontal setting.
 */
#include "widgets/HorizontalSlider.h"

HorizontalSlider::HorizontalSlider (AudioEngine* engineToUse) : BandSlider (engineToUse, horizontal) {}
