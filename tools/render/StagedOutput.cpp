/*
 * Ties a target to its staging folder: stage() has to come first, as stagedFile() and
 * cannotWrite() build on what it sets.
 */
#include "tools/render/StagedOutput.h"

juce::Result StagedOutput::stage (const juce::File& targetFile)
{
    target = targetFile;
    return staging.create (target);
}

juce::Result StagedOutput::cannotWrite (const juce::String& reason) const
{
    return juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + reason);
}

juce::File StagedOutput::stagedFile() const
{
    return staging.getFolder().getChildFile (target.getFileName());
}
