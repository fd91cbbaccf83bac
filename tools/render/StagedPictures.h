#pragma once

#include "tools/render/PictureEncoder.h"
#include "tools/render/StagedOutput.h"

//==============================================================================
/** The pictures of vorna-render, written as PNG files into a folder in its staging folder
    and named by their time. */
class StagedPictures final : public StagedOutput
{
public:
    /** Makes the staging folder and the pictures' folder in it. */
    juce::Result open (const juce::File& targetFolder);

    /** Writes the picture taken at `milliseconds`; false, with the reason kept, on failure. */
    bool write (juce::int64 milliseconds, const juce::Image& image);

    /** Why the last write failed. */
    juce::Result writeFailure() const  { return cannotWrite (failure); }

    /** Flushes every picture to the disk. */
    juce::Result finish();

    int size() const { return count; }

    void addTo (OutputCommit& commit) const override;

    /** The name of the picture taken at `milliseconds`: surface-0012500.png for 12.5 s. */
    static juce::String pictureName (juce::int64 milliseconds);

private:
    PictureEncoder encoder;
    juce::String failure;
    int count = 0;
};
