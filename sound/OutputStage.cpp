/*
 * Mixes two players, an engine and a loop, into the output device's buffers and limits the sum.
 * Each device callback is cut into parts no longer than the loop's buffer; for each part the
 * engine writes straight into the outputs, the loop into its own buffer, and the sum goes through
 * the limiter in place. prepare must come before render, as it sizes that buffer and the limiter's
 * delay.
 */
#include "sound/OutputStage.h"

OutputStage::OutputStage() = default;
OutputStage::~OutputStage() = default;

void OutputStage::prepare (double sampleRate, int blockSize, int numChannels)
{
    // At least one sample, because render advances by the length of loopPart and would never get
    // on with a length of 0.
    blockSize = juce::jmax (1, blockSize);
    numChannels = juce::jlimit (1, maxChannels, numChannels);
    loopPart.setSize (juce::jmin (numChannels, loopChannels), blockSize);
    limiter.prepare (sampleRate, blockSize, numChannels);

    loopPlayer.prepareToPlay (sampleRate, blockSize);
    enginePlayer.prepareToPlay (sampleRate, blockSize);
}

void OutputStage::render (float* const* outputs, int numChannels, int numSamples) noexcept
{
    // No source writes to channels past maxChannels, so they are silenced here, before the count
    // is cut to what renderPart's arrays hold.
    for (int channel = maxChannels; channel < numChannels; ++channel)
        if (outputs[channel] != nullptr)
            juce::FloatVectorOperations::clear (outputs[channel], numSamples);

    numChannels = juce::jmin (numChannels, maxChannels);

    for (int offset = 0; offset < numSamples;)
    {
        // A callback may be longer than the prepared block: 1200 samples with a block of 512 go
        // out as 512, 512 and 176.
        const auto part = juce::jmin (numSamples - offset, loopPart.getNumSamples());
        renderPart (outputs, numChannels, offset, part);
        offset += part;
    }
}

void OutputStage::renderPart (float* const* outputs, int numChannels, int offset, int numSamples) noexcept
{
    std::array<float*, maxChannels> engineOut {}, loopOut {};
    const auto numLoopChannels = juce::jmin (numChannels, loopPart.getNumChannels());

    for (int channel = 0; channel < numChannels; ++channel)
        if (outputs[channel] != nullptr)
            engineOut[(size_t) channel] = outputs[channel] + offset;

    for (int channel = 0; channel < numLoopChannels; ++channel)
        loopOut[(size_t) channel] = loopPart.getWritePointer (channel);

    const juce::AudioIODeviceCallbackContext context;
    enginePlayer.audioDeviceIOCallbackWithContext (nullptr, 0, engineOut.data(), numChannels, numSamples, context);
    loopPlayer.audioDeviceIOCallbackWithContext (nullptr, 0, loopOut.data(), numLoopChannels, numSamples, context);

    // The one place where the two sources are summed, and then kept within full scale.
    for (int channel = 0; channel < numLoopChannels; ++channel)
        if (engineOut[(size_t) channel] != nullptr)
            juce::FloatVectorOperations::add (engineOut[(size_t) channel], loopOut[(size_t) channel], numSamples);

    // The limiter runs over the channels the device opened, compacted.
    std::array<float*, maxChannels> opened {};
    int numOpened = 0;

    // The limiter reads every pointer it is given, so null ones are left out: outputs {a, null, b}
    // become {a, b} with numOpened 2.
    for (int channel = 0; channel < numChannels; ++channel)
        if (engineOut[(size_t) channel] != nullptr)
            opened[(size_t) numOpened++] = engineOut[(size_t) channel];

    limiter.process (opened.data(), numOpened, numSamples);
}

//==============================================================================
void OutputStage::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                                    int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    render (outputs, numOutputs, numSamples);
}

void OutputStage::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    prepare (device->getCurrentSampleRate(), device->getCurrentBufferSizeSamples(),
             device->getActiveOutputChannels().countNumberOfSetBits());
}

void OutputStage::audioDeviceStopped()
{
    // The limiter keeps its delayed samples until the next prepare, which clears them.
    loopPlayer.audioDeviceStopped();
    enginePlayer.audioDeviceStopped();
}
