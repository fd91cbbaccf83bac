#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

//==============================================================================
/**
    Compares a drawing with a reference picture kept in tests/reference/<name>.png,
    which was checked by eye when it was stored.

    Two pictures match when they have the same size and no channel of any pixel
    differs by more than `tolerance` (0 to 255) in more than `maxDifferentPixels`
    pixels: small changes of anti-aliasing pass, a shape or colour that moved fails.

    With VORNA_UPDATE_REFERENCES=1 in the environment the picture is stored as the
    new reference instead (look at it before committing it). A failed comparison
    leaves the picture drawn beside the test binary as <name>.actual.png.
*/
class ReferenceImage
{
public:
    /** An empty string when `image` matches the reference `name`; otherwise what differs. */
    static std::string compare (const juce::Image& image, const std::string& name,
                                int tolerance = 8, int maxDifferentPixels = 0);

    /** The folder that holds the reference pictures. */
    static juce::File folder();
};
