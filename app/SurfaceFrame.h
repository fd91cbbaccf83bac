#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The window's content: the surface, scaled uniformly to the largest size that fits,
    keeping its proportions, centred in the window's grey.

    The surface keeps its own size and coordinates at every scale (its elements, the
    credits panel and the mouse mask work in them); only its transform changes, so its
    cached pictures are drawn anew, sharp, at the new scale. At the surface's own size the
    transform is the identity and every pixel is as drawn unscaled.
*/
class SurfaceFrame : public juce::Component
{
public:
    /** Shows `surface`, which must outlive this, at its current size. */
    explicit SurfaceFrame (juce::Component& surface);
    ~SurfaceFrame() override;

    /** Where a surface of `surfaceSize` lies scaled into `area`: the largest uniform scale at
        which it fits, centred, moved by whole pixels. */
    static juce::AffineTransform placement (juce::Point<int> surfaceSize, juce::Point<int> area);

    /** The surface's scale now. */
    float getScale() const noexcept { return scale; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Component& surface;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SurfaceFrame)
};
