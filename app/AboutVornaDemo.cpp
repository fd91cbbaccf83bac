#include "app/AboutVornaDemo.h"

namespace
{
const juce::Rectangle<float> panel { 2.0f, 2.0f, 252.0f, 165.0f };
constexpr float cornerSize = 5.5f;
} // namespace

AboutVornaDemo::AboutVornaDemo()
{
    label = std::make_unique<juce::Label> ("new label", creditsText());
    label->setFont (juce::Font (12.5f, juce::Font::plain));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colour (0x95FFFFFF));
    addAndMakeVisible (*label);

    setSize (width, height);
}

AboutVornaDemo::~AboutVornaDemo()
{
    label = nullptr;
}

juce::String AboutVornaDemo::creditsText()
{
    // Only true things: the roles behind the program, the author of the recorded drum kits
    // (as Debian's hydrogen-drumkits package names him), and where to read more. README
    // names the kits, their licences and every sound's origin.
    return juce::StringArray {
        "",
        "Vorna Demo Lab, for the Orvande Vorna",
        "",
        "Written by",
        "the project's developers (see README)",
        "Source code under GPL-3.0: see README",
        "",
        "With thanks to",
        "",
        "Glen MacArthur: the recorded drum kits",
        "tools/samplegen: the synthesised sounds",
        "",
        "for their audio contributions.",
    }.joinIntoString ("\n");
}

void AboutVornaDemo::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (red, green, blue), 0.0f, 0.0f,
                                             juce::Colour (0xD26C6C6C), 256.0f, 136.0f, false));
    g.fillRoundedRectangle (panel, cornerSize);

    g.setColour (juce::Colour (0xB3000000));
    g.drawRoundedRectangle (panel, cornerSize, 1.0f);
}

void AboutVornaDemo::resized()
{
    // Wider than the panel: the text is clipped at its right edge.
    label->setBounds (10, 9, 286, 151);
}

void AboutVornaDemo::animate()
{
    repaint();
}
