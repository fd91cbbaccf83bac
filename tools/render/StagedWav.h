#pragma once

#include "tools/render/CheckedFileStream.h"
#include "tools/render/FloatWavWriter.h"
#include "tools/render/StagedOutput.h"

#include <memory>

//==============================================================================
/** The WAV file of vorna-render, written block by block into its staging folder. */
class StagedWav final : public StagedOutput
{
public:
    /** Opens the staged file for `numChannels` at `sampleRate`. */
    juce::Result open (const juce::File& target, int sampleRate, int numChannels);

    bool write (const juce::AudioBuffer<float>& block, int start, int numSamples);

    /** Why the last write failed. */
    juce::Result writeFailure() const  { return cannotWrite (stream->getFailure()); }

    /** Completes the file and flushes it to the disk; it stays staged until committed. */
    juce::Result finish();

    void addTo (OutputCommit& commit) const override;

private:
    std::unique_ptr<CheckedFileStream> stream;
    std::unique_ptr<FloatWavWriter> writer;
};
