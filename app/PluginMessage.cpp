#include "app/PluginMessage.h"

#include "widgets/Drawing.h"

PluginMessage::PluginMessage()
{
    setSize (width, height);
}

void PluginMessage::paint (juce::Graphics& g)
{
    // A veil over everything, then a second layer over the controller's rounded body.
    g.fillAll (juce::Colour (0xA2000000));

    g.setColour (juce::Colour (0xAF000000));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 20.5f);

    // The text is lightest at the middle of the surface and fades towards the corners.
    g.setGradientFill (Drawing::radial (juce::Colour (0xFFCAC5C5), 368.0f, 296.0f,
                                        juce::Colour (0xFF151515), 16.0f, 16.0f));
    g.setFont (juce::Font (31.9f, juce::Font::plain));
    g.drawText ("Plug in your Vorna to explore!", 0, 245, width, 30, juce::Justification::centred, true);
}

void PluginMessage::resized()
{
}
