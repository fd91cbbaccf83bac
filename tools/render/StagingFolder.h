#pragma once

#include <juce_core/juce_core.h>

//==============================================================================
/**
    A folder of one render's own beside an output's target, on the target's file system, so
    that the finished output moves into place with a rename that cannot half-happen. Its
    name is hidden and unique (".out.wav.vorna-render-Xa81Qz"): two renders into one place
    never share one. It is removed, with whatever is still in it, with this object.
*/
class StagingFolder
{
public:
    StagingFolder() = default;
    ~StagingFolder();

    /** Makes the folder beside `target`. */
    juce::Result create (const juce::File& target);

    const juce::File& getFolder() const noexcept  { return folder; }

    /** Flushes everything written on the folder's file system to the disk, and the folder
        itself; says why it failed. */
    juce::Result syncToDisk() const;

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (StagingFolder)
};
