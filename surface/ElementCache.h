#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class LayeredComponent;
class SurfacePictures;

//==============================================================================
/**
    How an element of the surface is drawn from the surface's pictures: JUCE calls
    paint() in place of the element's own paint whenever the element is drawn within
    its parent, and it copies the element's bounds from the picture of its look and
    draws the live layers over them (SurfacePictures::drawElement).

    A change to the element leaves the pictures as they are: the pictures take note of it,
    and its repaint goes on to the window as always, with the siblings that lie over it. Made by the surface and handed to the element
    (Component::setCachedComponentImage), which deletes it. Message thread only.
*/
class ElementCache : public juce::CachedComponentImage
{
public:
    ElementCache (SurfacePictures& pictures, const LayeredComponent& element);
    ~ElementCache() override;

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override;

    /** The pictures are the surface's: they go when the surface lets them go. */
    void releaseResources() override {}

private:
    SurfacePictures& pictures;
    const LayeredComponent& element;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ElementCache)
};
