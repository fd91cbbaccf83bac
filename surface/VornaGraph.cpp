#include "surface/VornaGraph.h"

#include "widgets/Drawing.h"

#include <VornaAssets.h>

const char* const VornaGraph::vorna_png = BinaryData::vorna_png;
const int VornaGraph::vorna_pngSize = BinaryData::vorna_pngSize;
const char* const VornaGraph::orvande_png = BinaryData::orvande_png;
const int VornaGraph::orvande_pngSize = BinaryData::orvande_pngSize;

VornaGraph::VornaGraph (AudioEngine* engineToUse)
    : juce::Component ("vornaGraph"), engine (engineToUse)
{
    vornaLogo = juce::ImageCache::getFromMemory (vorna_png, vorna_pngSize);
    orvandeLogo = juce::ImageCache::getFromMemory (orvande_png, orvande_pngSize);

    // The main window then sizes the view to its content area of 726 x 549.
    setSize (726, 600);
}

VornaGraph::~VornaGraph()
{
    for (auto*& child : children)
    {
        delete child;
        child = nullptr;
    }

    vornaLogo = {};
    orvandeLogo = {};
}

void VornaGraph::mouseDown (const juce::MouseEvent&)
{
}

void VornaGraph::paint (juce::Graphics& g)
{
    // A grey band across the top, reaching past the top and side edges: the view's top
    // corners stay square and grey, only the body's bottom corners are rounded.
    g.setColour (juce::Colour (0xFF5B5B5B));
    g.fillRect (-2, -17, 730, 113);

    const juce::Rectangle<float> body (1.0f, 0.0f, 724.0f, 548.0f);
    g.setColour (Drawing::surface);
    g.fillRoundedRectangle (body, 20.5f);
    g.setColour (juce::Colour (0xFF404040));
    g.drawRoundedRectangle (body, 20.5f, 2.0f);

    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;

    g.setColour (juce::Colours::black);
    g.drawImageWithin (vornaLogo, 546, 465, 92, 28, placement, false);
    g.setColour (juce::Colours::black);
    g.drawImageWithin (orvandeLogo, 343, 465, 97, 28, placement, false);
}

void VornaGraph::resized()
{
    const auto& layout = SurfaceLayout::children();

    for (size_t row = 0; row < layout.size(); ++row)
        if (children[row] != nullptr)
            children[row]->setBounds (layout[row].bounds);
}

void VornaGraph::actionListenerCallback (const juce::String&)
{
    // The surface's elements take the control event messages once they exist.
}

Pad* VornaGraph::getPad (int) const
{
    return nullptr;
}

void VornaGraph::setLongSliderSampler (Sampler*)
{
}
