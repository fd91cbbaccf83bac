#pragma once

#include <juce_core/juce_core.h>

//==============================================================================
/**
    An output of vorna-render, written where it cannot be taken for a finished one: into
    a temporary file or folder beside its target, moved into place by commit() only once
    the whole render has succeeded, and removed with this object otherwise.
*/
class StagedOutput
{
public:
    virtual ~StagedOutput() = default;

    /** Moves the finished output into place. */
    virtual juce::Result commit() = 0;

protected:
    /** An output's folder must exist and the output must not be a folder (or, for a folder
        of pictures, a file). */
    static juce::Result checkTarget (const juce::File& target, bool isFolder);
};
