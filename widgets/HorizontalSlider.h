#pragma once

#include "widgets/BandSlider.h"

//==============================================================================
/**
    One of the four horizontal touch sliders (168 by 40 on the surface): location 0 at
    the left end. Its location sweeps the engine's band filter and its release turns
    the filter off; see BandSlider.
*/
class HorizontalSlider : public BandSlider
{
public:
    explicit HorizontalSlider (AudioEngine* engine);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalSlider)
};
