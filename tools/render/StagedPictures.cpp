/*
 * Encodes each picture to PNG in memory and writes it to a file of its own in a staged folder,
 * which is moved to the target as a whole. open() comes first, then a write() for each picture,
 * then one finish() for the flush.
 */
#include "tools/render/StagedPictures.h"

#include "tools/render/CheckedFileStream.h"


juce::Result StagedPictures::open (const juce::File& targetFolder)
{
    if (auto staged = stage (targetFolder); staged.failed())
        return staged;

    if (auto made = stagedFile().createDirectory(); made.failed())
        return cannotWrite (made.getErrorMessage());

    return juce::Result::ok();
}

bool StagedPictures::write (juce::int64 milliseconds, const juce::Image& image)
{
    const auto& png = encoder.encode (image);

    if (png.isEmpty())
    {
        // Only the bare reason is kept; writeFailure() puts the target's name before it.
        failure = "the picture at " + juce::String (milliseconds) + " ms cannot be encoded";
        return false;
    }

    // Each picture is closed and checked here; the disk flush is one for all, in finish().
    CheckedFileStream out (stagedFile().getChildFile (pictureName (milliseconds)));
    out.write (png.getData(), png.getSize());

    if (auto closed = out.close (false); closed.failed())
    {
        failure = closed.getErrorMessage();
        return false;
    }

    ++count;
    return true;
}

juce::Result StagedPictures::finish()
{
    if (auto synced = staging.syncToDisk(); synced.failed())
        return cannotWrite (synced.getErrorMessage());

    return juce::Result::ok();
}

void StagedPictures::addTo (OutputCommit& commit) const
{
    commit.addFolder (stagedFile(), target);
}

juce::String StagedPictures::pictureName (juce::int64 milliseconds)
{
    // Padding never cuts: from 10000000 ms on, names have eight digits and no longer sort by time.
    return "surface-" + juce::String (milliseconds).paddedLeft ('0', 7) + ".png";
}
