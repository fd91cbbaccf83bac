#include "tools/render/StagedWav.h"

juce::Result StagedWav::open (const juce::File& targetFile, int sampleRate, int numChannels)
{
    if (auto checked = checkTarget (targetFile, false); checked.failed())
        return checked;

    target = targetFile;
    temp = std::make_unique<juce::TemporaryFile> (target);
    stream = std::make_unique<juce::FileOutputStream> (temp->getFile());

    if (! stream->openedOk())
        return juce::Result::fail ("cannot write " + target.getFullPathName() + ": "
                                   + stream->getStatus().getErrorMessage());

    writer = std::make_unique<FloatWavWriter> (*stream, sampleRate, numChannels);
    return juce::Result::ok();
}

bool StagedWav::write (const juce::AudioBuffer<float>& block, int start, int numSamples)
{
    return writer->write (block, start, numSamples);
}

juce::Result StagedWav::finish()
{
    const auto finished = writer->finish() && stream->getStatus().wasOk();
    writer = nullptr;
    stream = nullptr;
    return finished ? juce::Result::ok()
                    : juce::Result::fail ("cannot finish writing " + target.getFullPathName());
}

juce::Result StagedWav::commit()
{
    return temp->overwriteTargetFileWithTemporary()
               ? juce::Result::ok()
               : juce::Result::fail ("cannot move the finished WAV into place at " + target.getFullPathName());
}
