#include "tools/render/StagedPictures.h"

StagedPictures::~StagedPictures()
{
    if (staging != juce::File())
        staging.deleteRecursively();
}

juce::Result StagedPictures::open (const juce::File& targetFolder)
{
    if (auto checked = checkTarget (targetFolder, true); checked.failed())
        return checked;

    target = targetFolder;
    staging = target.getSiblingFile (target.getFileName() + ".partial").getNonexistentSibling();

    if (! staging.createDirectory())
        return juce::Result::fail ("cannot write pictures beside " + target.getFullPathName());

    return juce::Result::ok();
}

bool StagedPictures::write (juce::int64 milliseconds, const juce::Image& image)
{
    const auto name = pictureName (milliseconds);
    const auto& png = encoder.encode (image);

    if (png.isEmpty() || ! staging.getChildFile (name).replaceWithData (png.getData(), png.getSize()))
        return false;

    names.add (name);
    return true;
}

juce::Result StagedPictures::commit()
{
    if (! target.createDirectory())
        return juce::Result::fail ("cannot make the folder " + target.getFullPathName());

    for (const auto& name : names)
        if (! staging.getChildFile (name).moveFileTo (target.getChildFile (name)))
            return juce::Result::fail ("cannot move " + name + " into " + target.getFullPathName());

    return juce::Result::ok();
}

juce::String StagedPictures::pictureName (juce::int64 milliseconds)
{
    return "surface-" + juce::String (milliseconds).paddedLeft ('0', 7) + ".png";
}
