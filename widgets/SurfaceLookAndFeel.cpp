/*
 * Gives JUCE a new SurfaceRenderer for each context it asks for, with the origin that lets kept
 * shapes be matched by their place in the window.
 */
#include "widgets/SurfaceLookAndFeel.h"

#include "widgets/SurfaceRenderer.h"

std::unique_ptr<juce::LowLevelGraphicsContext> SurfaceLookAndFeel::createGraphicsContext (const juce::Image& imageToRenderOn,
                                                                                         juce::Point<int> origin,
                                                                                         const juce::RectangleList<int>& initialClip)
{
    return std::make_unique<SurfaceRenderer> (imageToRenderOn, origin, initialClip);
}
