#pragma once

#include "tools/render/FloatWavWriter.h"
#include "tools/render/StagedOutput.h"

#include <memory>

//==============================================================================
/** The WAV file of vorna-render, written block by block into a temporary file beside its
    target. */
class StagedWav final : public StagedOutput
{
public:
    /** Checks the target and opens the temporary file for `numChannels` at `sampleRate`. */
    juce::Result open (const juce::File& target, int sampleRate, int numChannels);

    bool write (const juce::AudioBuffer<float>& block, int start, int numSamples);

    /** Completes the file; it stays temporary until commit. */
    juce::Result finish();

    juce::Result commit() override;

private:
    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temp; // deleted with this, unless committed
    std::unique_ptr<juce::FileOutputStream> stream;
    std::unique_ptr<FloatWavWriter> writer;
};
