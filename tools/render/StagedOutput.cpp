#include "tools/render/StagedOutput.h"

juce::Result StagedOutput::checkTarget (const juce::File& target, bool isFolder)
{
    if (! target.getParentDirectory().isDirectory())
        return juce::Result::fail ("cannot write " + target.getFullPathName() + ": its folder does not exist");

    if (isFolder ? target.existsAsFile() : target.isDirectory())
        return juce::Result::fail ("cannot write " + target.getFullPathName() + ": it is a "
                                   + (isFolder ? "file" : "folder"));

    return juce::Result::ok();
}
