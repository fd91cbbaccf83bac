/*
 * Checks a drawing against a stored PNG and reports the result as text, empty for success. compare
 * either rewrites the reference and stops there, or loads it and makes three checks in turn: the
 * picture loads, the sizes agree, and few enough pixels differ. A failed check also saves the
 * drawing beside the test binary.
 */
#include "helpers/ReferenceImage.h"

#include "helpers/ComponentSnapshot.h"

#include <cstdlib>

juce::File ReferenceImage::folder()
{
    return juce::File (VORNA_TEST_REFERENCE_DIR);
}

std::string ReferenceImage::compare (const juce::Image& image, const std::string& name,
                                     int tolerance, int maxDifferentPixels)
{
    const auto file = folder().getChildFile (name + ".png");
    const auto* update = std::getenv ("VORNA_UPDATE_REFERENCES");

    // Only the exact value 1 stores a picture; with 0 or an empty value the comparison still runs.
    if (update != nullptr && std::string (update) == "1")
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        return ComponentSnapshot::savePng (image, file) ? std::string() : "could not write " + file.getFullPathName().toStdString();
    }

    const auto reference = juce::ImageFileFormat::loadFrom (file);

    // A lambda, so that the file is written only on the paths that return a failed comparison.
    const auto keepActual = [&]
    {
        const auto actual = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                .getSiblingFile (juce::String (name) + ".actual.png");
        actual.deleteFile();
        ComponentSnapshot::savePng (image, actual);
        return " (drawn: " + actual.getFullPathName().toStdString() + ")";
    };

    if (! reference.isValid())
        return "no reference picture " + file.getFullPathName().toStdString()
             + "; store one with VORNA_UPDATE_REFERENCES=1" + keepActual();

    // Has to come before differentPixels, which expects two images of one size.
    if (reference.getBounds() != image.getBounds())
        return "size " + image.getBounds().toString().toStdString() + " differs from the reference's "
             + reference.getBounds().toString().toStdString() + keepActual();

    juce::Point<int> first;
    const auto different = ComponentSnapshot::differentPixels (image, reference, tolerance, &first);

    if (different <= maxDifferentPixels)
        return {};

    return std::to_string (different) + " pixels differ from " + name + ".png, the first at "
         + first.toString().toStdString() + keepActual();
}
