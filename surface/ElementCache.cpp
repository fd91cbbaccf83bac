/*
 * Stands in for an element's own painting, forwarding both paint and invalidation to the
 * SurfacePictures it refers to.
 */
#include "surface/ElementCache.h"

#include "surface/SurfacePictures.h"

ElementCache::ElementCache (SurfacePictures& picturesToUse, const LayeredComponent& elementToDraw)
    : pictures (picturesToUse), element (elementToDraw)
{
    // JUCE paints neither the element's children nor its paintOverChildren through here.
    jassert (element.getNumChildComponents() == 0);
}

ElementCache::~ElementCache() = default;

void ElementCache::paint (juce::Graphics& g)
{
    pictures.drawElement (g, element);
}

bool ElementCache::invalidateAll()
{
    pictures.elementChanged (element);
    // True lets JUCE pass the repaint on to the parent; false would stop it here.
    return true;
}

bool ElementCache::invalidate (const juce::Rectangle<int>&)
{
    return invalidateAll();
}
