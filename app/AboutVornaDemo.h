#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

//==============================================================================
/**
    The floating credits panel. A click on the surface brings it up at the pointer and
    the next click hides it (the MouseMask decides); while it is up it follows the
    mouse and the colour of its top-left corner drifts.
*/
class AboutVornaDemo : public juce::Component
{
public:
    static constexpr int width = 256;
    static constexpr int height = 169;

    AboutVornaDemo();
    ~AboutVornaDemo() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Repaints the panel in its current colour. */
    void animate();

    /** The credits, one line per line, as the panel shows them. */
    static juce::String creditsText();

    /** The opaque colour of the panel's top-left corner, from which its background
        blends to translucent grey; black at first. */
    juce::uint8 red = 0;
    juce::uint8 green = 0;
    juce::uint8 blue = 0;

private:
    std::unique_ptr<juce::Label> label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutVornaDemo)
};
