/*
 * Paints JUCE components into in-memory images and lets tests probe, save or compare them. Both
 * ways of painting give ARGB images at one pixel per component unit, so their results can go
 * straight to the pixel lookup, the PNG writer or the comparison.
 */
#include "helpers/ComponentSnapshot.h"

juce::Image ComponentSnapshot::render (juce::Component& component)
{
    // An opaque component's snapshot comes without an alpha channel, hence the conversion.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f)
        .convertedToFormat (juce::Image::ARGB);
}

juce::Image ComponentSnapshot::renderOver (juce::Component& component, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (background);
    // True ignores the component's own alpha level, so it is painted at full strength over the
    // background.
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
    // FileOutputStream appends to an existing file, so an old PNG would otherwise stay in front.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

int ComponentSnapshot::differentPixels (const juce::Image& a, const juce::Image& b, int tolerance, juce::Point<int>* first)
{
    jassert (a.getBounds() == b.getBounds());
    // With tolerance 2, 100 against 102 matches and 103 differs.
    const auto far = [tolerance] (juce::uint8 p, juce::uint8 q) { return std::abs ((int) p - (int) q) > tolerance; };
    int different = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);

            if (far (p.getAlpha(), q.getAlpha()) || far (p.getRed(), q.getRed())
                || far (p.getGreen(), q.getGreen()) || far (p.getBlue(), q.getBlue()))
            {
                // Scanning row by row makes this the topmost, then leftmost difference; without
                // one, first stays untouched.
                if (different++ == 0 && first != nullptr)
                    *first = { x, y };
            }
        }
    }

    return different;
}
