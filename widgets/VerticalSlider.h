#pragma once

#include "widgets/BandSlider.h"

//==============================================================================
/**
    One of the four vertical touch sliders (40 by 168 on the surface): the horizontal
    slider's design turned by ninety degrees, location 0 at the bottom. Its location
    sweeps the engine's band filter and its release turns the filter off; see BandSlider.
*/
class VerticalSlider : public BandSlider
{
public:
    explicit VerticalSlider (AudioEngine* engine);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalSlider)
};
