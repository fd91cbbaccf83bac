#include "app/SurfaceFrame.h"

#include "widgets/Drawing.h"

#include <cmath>

SurfaceFrame::SurfaceFrame (juce::Component& s) : surface (s)
{
    setOpaque (true);
    addAndMakeVisible (surface);
    setSize (surface.getWidth(), surface.getHeight());
}

SurfaceFrame::~SurfaceFrame()
{
    surface.setTransform ({});
    removeChildComponent (&surface);
}

juce::AffineTransform SurfaceFrame::placement (juce::Point<int> surfaceSize, juce::Point<int> area)
{
    // At the surface's own size: the identity, not a scale that rounds to 1.
    if (surfaceSize.x <= 0 || surfaceSize.y <= 0 || area.x <= 0 || area.y <= 0 || area == surfaceSize)
        return {};

    const auto s = juce::jmin ((float) area.x / (float) surfaceSize.x, (float) area.y / (float) surfaceSize.y);

    // A whole-pixel offset keeps the scaled pictures on the device's pixel grid.
    const auto offset = [s] (int room, int size) { return std::floor (((float) room - (float) size * s) / 2.0f); };

    return juce::AffineTransform::scale (s).translated (offset (area.x, surfaceSize.x), offset (area.y, surfaceSize.y));
}

void SurfaceFrame::paint (juce::Graphics& g)
{
    // The margins beside the surface, and its corners outside the rounded body.
    g.fillAll (Drawing::caseGrey);
}

void SurfaceFrame::resized()
{
    const auto transform = placement ({ surface.getWidth(), surface.getHeight() }, { getWidth(), getHeight() });
    scale = transform.mat00;
    surface.setTransform (transform);
}
