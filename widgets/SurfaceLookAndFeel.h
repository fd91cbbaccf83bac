#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The program's look and feel: JUCE's own, painting windows through the
    SurfaceRenderer so that the surface's repeated shapes and pictures cost little.
    Set as the default look and feel for as long as the program runs.
*/
class SurfaceLookAndFeel : public juce::LookAndFeel_V4
{
public:
    std::unique_ptr<juce::LowLevelGraphicsContext> createGraphicsContext (const juce::Image& imageToRenderOn,
                                                                         juce::Point<int> origin,
                                                                         const juce::RectangleList<int>& initialClip) override;
};
