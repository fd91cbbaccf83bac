#pragma once

#include "tools/render/PictureEncoder.h"
#include "tools/render/StagedOutput.h"

//==============================================================================
/** The pictures of vorna-render, written as PNG files into a temporary folder beside the
    target folder and named by their time. */
class StagedPictures final : public StagedOutput
{
public:
    ~StagedPictures() override;

    /** Checks the target folder and makes the temporary one beside it. */
    juce::Result open (const juce::File& targetFolder);

    /** Writes the picture taken at `milliseconds`. */
    bool write (juce::int64 milliseconds, const juce::Image& image);

    int size() const { return names.size(); }

    juce::Result commit() override;

    /** The name of the picture taken at `milliseconds`: surface-0012500.png for 12.5 s. */
    static juce::String pictureName (juce::int64 milliseconds);

private:
    juce::File target, staging;
    juce::StringArray names;
    PictureEncoder encoder;
};
