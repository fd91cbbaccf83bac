// Draws the program's images: the controller's logo, the maker's logo and the
// application icon, as PNG files into the folder given on the command line
// (resources/images). The images are committed; run this only to change them.
// With --icons it draws the application icon at the given sizes into a desktop icon
// theme's layout (<folder>/<n>x<n>/apps/<name>.png); the build does this for installing.
//
//   MakeArtwork <output folder>
//   MakeArtwork --icons <theme folder> <name> <size>...

#include "widgets/Drawing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

/** Text as a path, so that letter spacing and size can be set exactly. */
juce::Path textPath (const juce::String& text, const juce::Font& font, float tracking)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        glyphs.getGlyph (i).moveBy ((float) i * tracking, 0.0f);

    juce::Path path;
    glyphs.createPath (path);
    return path;
}

/** The controller's wordmark: heavy capitals, a pressure ring in the O. */
juce::Image drawVornaLogo()
{
    juce::Image image (juce::Image::ARGB, 98, 31, true);
    juce::Graphics g (image);

    auto path = textPath ("VORNA", juce::Font (juce::Font::getDefaultSansSerifFontName(), 25.0f, juce::Font::bold), 1.5f);
    path.applyTransform (path.getTransformToScaleToFit (juce::Rectangle<float> (3.0f, 4.0f, 92.0f, 22.0f), false));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFFFFFFF), 49.0f, 4.0f,
                                             juce::Colour (0xFFB8B8B8), 49.0f, 27.0f, false));
    g.fillPath (path);

    // A thin green underline, the colour the surface lights up in when touched.
    g.setColour (juce::Colour (0xD000FF00));
    g.fillRoundedRectangle (3.0f, 28.0f, 92.0f, 1.5f, 0.75f);
    return image;
}

/** The maker's wordmark: lighter, wide-set capitals beside a small four-pad mark. */
juce::Image drawOrvandeLogo()
{
    juce::Image image (juce::Image::ARGB, 129, 31, true);
    juce::Graphics g (image);

    // The mark: four rounded pads, one of them lit.
    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 2; ++column)
        {
            const juce::Rectangle<float> pad (2.0f + 11.0f * (float) column, 5.0f + 11.0f * (float) row, 9.5f, 9.5f);
            g.setColour (row == 1 && column == 0 ? juce::Colour (0xFF7CFF7C) : juce::Colour (0xFFD8D8D8));
            g.fillRoundedRectangle (pad, 2.0f);
        }
    }

    auto path = textPath ("ORVANDE", juce::Font (juce::Font::getDefaultSansSerifFontName(), 20.0f, juce::Font::plain), 2.5f);
    path.applyTransform (path.getTransformToScaleToFit (juce::Rectangle<float> (28.0f, 8.0f, 99.0f, 16.0f), false));
    g.setColour (juce::Colour (0xFFE0E0E0));
    g.fillPath (path);
    return image;
}

/** The application icon: the controller's dark body with its four-by-four pads, two lit.
    Drawn on a 256-pixel grid, scaled to `size`. */
juce::Image drawIcon (int size = 256)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) size / 256.0f));

    const juce::Rectangle<float> body (8.0f, 8.0f, 240.0f, 240.0f);
    g.setColour (Drawing::surface);
    g.fillRoundedRectangle (body, 40.0f);
    g.setColour (Drawing::caseGrey);
    g.drawRoundedRectangle (body.reduced (2.0f), 38.0f, 4.0f);

    const float step = 52.0f, padSize = 44.0f, origin = 26.0f;

    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const juce::Rectangle<float> pad (origin + step * (float) column, origin + step * (float) row, padSize, padSize);
            const auto centre = pad.getCentre();
            const bool lit = (row == 1 && column == 2) || (row == 3 && column == 0);

            g.setGradientFill (juce::ColourGradient (juce::Colours::white, centre.x, centre.y,
                                                     juce::Colour (0xFFE4E4E4), pad.getRight(), pad.getBottom(), true));
            g.fillRoundedRectangle (pad, 7.0f);

            if (lit)
            {
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xE0FFFFFF), centre.x, centre.y,
                                                         juce::Colour (0xD000FF00), centre.x + 14.0f, centre.y + 14.0f, true));
                g.drawRoundedRectangle (pad, 7.0f, 4.0f);

                g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFFFFF00), centre.x, centre.y,
                                                         juce::Colour (0x00FFFF00), centre.x + 9.0f, centre.y + 9.0f, true));
                g.fillEllipse (centre.x - 9.0f, centre.y - 9.0f, 18.0f, 18.0f);
            }
            else
            {
                g.setColour (juce::Colour (0xFF777777));
                g.drawRoundedRectangle (pad, 7.0f, 2.0f);
            }
        }
    }

    return image;
}
} // namespace

/** The icon at each of `sizes` into the icon theme folder `theme`. */
int writeIcons (const juce::File& theme, const juce::String& name, const juce::StringArray& sizes)
{
    for (const auto& text : sizes)
    {
        const auto size = text.getIntValue();
        const auto folder = theme.getChildFile (text + "x" + text).getChildFile ("apps");

        if (size < 16 || size > 1024 || ! folder.createDirectory() || ! writePng (drawIcon (size), folder.getChildFile (name + ".png")))
        {
            std::cerr << "MakeArtwork: cannot write the " << text << " pixel icon into " << folder.getFullPathName() << std::endl;
            return 1;
        }
    }

    return 0;
}

int main (int argc, char* argv[])
{
    const bool icons = argc >= 5 && juce::String (argv[1]) == "--icons";

    if (argc != 2 && ! icons)
    {
        std::cerr << "usage: MakeArtwork <output folder>\n"
                     "       MakeArtwork --icons <theme folder> <name> <size>..." << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    if (icons)
    {
        juce::StringArray sizes;

        for (int i = 4; i < argc; ++i)
            sizes.add (argv[i]);

        return writeIcons (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]), argv[3], sizes);
    }
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! folder.createDirectory())
    {
        std::cerr << "MakeArtwork: cannot create " << folder.getFullPathName() << std::endl;
        return 1;
    }

    const std::pair<const char*, juce::Image> images[] = {
        { "vorna.png", drawVornaLogo() },
        { "orvande.png", drawOrvandeLogo() },
        { "icon.png", drawIcon() },
    };

    for (const auto& [name, image] : images)
    {
        if (! writePng (image, folder.getChildFile (name)))
        {
            std::cerr << "MakeArtwork: cannot write " << name << std::endl;
            return 1;
        }
    }

    return 0;
}
