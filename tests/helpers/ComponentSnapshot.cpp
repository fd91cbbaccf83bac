#include "helpers/ComponentSnapshot.h"

juce::Image ComponentSnapshot::render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f)
        .convertedToFormat (juce::Image::ARGB);
}

juce::Image ComponentSnapshot::renderOver (juce::Component& component, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, true);
    return image;
}

juce::Colour ComponentSnapshot::pixel (const juce::Image& image, int x, int y)
{
    if (! image.getBounds().contains (x, y))
        return {};

    return image.getPixelAt (x, y);
}

bool ComponentSnapshot::savePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
