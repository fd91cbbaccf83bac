#pragma once

#include "surface/SurfaceLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class AudioEngine;
class Pad;
class Sampler;

//==============================================================================
/**
    The on-screen replica of the controller: it paints the case with the two logos,
    holds one child for every element of the controller at the place the
    SurfaceLayout gives it, and receives the device link's control event messages.
*/
class VornaGraph : public juce::Component,
                   public juce::ActionListener
{
public:
    explicit VornaGraph (AudioEngine* engine);
    ~VornaGraph() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void actionListenerCallback (const juce::String& message) override;

    /** The pad of that pad index, 0 to 15; null while the surface has no pad grid. */
    Pad* getPad (int index) const;

    void setLongSliderSampler (Sampler* sampler);

    /** The two logos, PNG files compiled into the program. */
    static const char* const vorna_png;
    static const int vorna_pngSize;
    static const char* const orvande_png;
    static const int orvande_pngSize;

private:
    AudioEngine* engine = nullptr;

    /** The children in layout order; a row stays empty until its element is built. */
    std::array<juce::Component*, SurfaceLayout::numChildren> children {};

    juce::Image vornaLogo;
    juce::Image orvandeLogo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornaGraph)
};
