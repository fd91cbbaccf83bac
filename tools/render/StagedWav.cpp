/*
 * Streams sample blocks through a FloatWavWriter into a checked file. write() and finish() need a
 * successful open(), and no write() may follow finish(), which drops the writer.
 */
#include "tools/render/StagedWav.h"

juce::Result StagedWav::open (const juce::File& targetFile, int sampleRate, int numChannels)
{
    if (auto staged = stage (targetFile); staged.failed())
        return staged;

    stream = std::make_unique<CheckedFileStream> (stagedFile());

    if (stream->getFailure().isNotEmpty())
        return writeFailure();

    writer = std::make_unique<FloatWavWriter> (*stream, sampleRate, numChannels);
    return juce::Result::ok();
}

bool StagedWav::write (const juce::AudioBuffer<float>& block, int start, int numSamples)
{
    return writer->write (block, start, numSamples);
}

juce::Result StagedWav::finish()
{
    // The writer is finished and dropped while its stream is still open, since it writes through
    // that stream.
    writer->finish();
    writer = nullptr;

    if (auto closed = stream->close (true); closed.failed())
        return cannotWrite (closed.getErrorMessage());

    return juce::Result::ok();
}

void StagedWav::addTo (OutputCommit& commit) const
{
    commit.addFile (stagedFile(), target);
}
