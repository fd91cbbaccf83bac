#pragma once

#include "tools/render/OutputCommit.h"
#include "tools/render/StagingFolder.h"

//==============================================================================
/**
    An output of vorna-render, written where it cannot be taken for a finished one: into a
    staging folder of this render's own beside its target, checked to the last byte, and
    moved into place by an OutputCommit only once the whole render has succeeded. It is
    removed with this object otherwise.
*/
class StagedOutput
{
public:
    virtual ~StagedOutput() = default;

    /** Adds the finished output to the moves that put the render's outputs in place. */
    virtual void addTo (OutputCommit& commit) const = 0;

protected:
    /** Makes the staging folder beside `target`. */
    juce::Result stage (const juce::File& target);

    /** "cannot write <target>: <reason>". */
    juce::Result cannotWrite (const juce::String& reason) const;

    /** The output's own file in the staging folder. */
    juce::File stagedFile() const;

    juce::File target;
    StagingFolder staging;
};
