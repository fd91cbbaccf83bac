#pragma once

#include "surface/SurfaceLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The veil that asks the user to plug the controller in.

    It covers the whole surface and only draws; the Instrument shows it while the
    device link reports the controller's input or output port missing and hides it
    once both are open.
*/
class PluginMessage : public juce::Component
{
public:
    static constexpr int width = SurfaceLayout::width;
    static constexpr int height = SurfaceLayout::height;

    PluginMessage();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginMessage)
};
