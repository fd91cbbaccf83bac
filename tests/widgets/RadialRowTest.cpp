// The colours of a radial gradient worked out along a row come out as JUCE's renderer works
// them out pixel by pixel, to the bit: centres between pixels, gradients of no length, small
// and large, rows through the centre and past the gradient's end, stretches of every length.

#include "widgets/RadialRow.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST (RadialRow, GivesTheColoursJuceWorksOutPixelByPixel)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> position (-50.0f, 850.0f), reach (0.3f, 300.0f);

    for (int g = 0; g < 200; ++g)
    {
        const juce::Point<float> centre (position (random), position (random));
        // Every seventh of no length at all: JUCE then takes the last colour everywhere.
        const auto edge = g % 7 == 0 ? centre : centre + juce::Point<float> (reach (random), g % 3 == 0 ? 0.0f : reach (random));
        juce::ColourGradient gradient (juce::Colour ((juce::uint32) random()), centre, juce::Colour ((juce::uint32) random()), edge, true);
        gradient.addColour (0.4, juce::Colour ((juce::uint32) random()));

        juce::HeapBlock<juce::PixelARGB> table;
        const auto entries = gradient.createLookupTable ({}, table);
        RadialRow::Radial radial (gradient, {}, table, entries - 1);
        RadialRow row (radial);

        for (int y : { (int) centre.y, (int) centre.y + 1, (int) edge.y, (int) centre.y - 40, (int) edge.y + 7 })
        {
            row.setY (y);
            const auto n = 1 + (int) (random() % 700);
            const auto x = (int) centre.x - n / 2 + (int) (random() % 9) - 4;

            std::vector<juce::PixelARGB> colours ((size_t) n);
            row.colours (x, n, colours.data());

            for (int i = 0; i < n; ++i)
                ASSERT_EQ (colours[(size_t) i].getNativeARGB(), radial.getPixel (x + i).getNativeARGB())
                    << "gradient " << g << ", pixel (" << x + i << ", " << y << ")";
        }
    }
}
