#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The veil that asks the user to plug the controller in.

    It covers the whole surface and only draws; the device link shows it while the
    controller's input or output port is missing and hides it once both are open.
*/
class PluginMessage : public juce::Component
{
public:
    static constexpr int width = 726;
    static constexpr int height = 549;

    PluginMessage();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginMessage)
};
