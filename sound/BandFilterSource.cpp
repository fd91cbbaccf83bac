/*
 * Renders the owned source into the caller's buffer, then runs the band in place over the same
 * samples, so the filter works on what the source has just written.
 */
#include "sound/BandFilterSource.h"

#include <array>

BandFilterSource::BandFilterSource (std::unique_ptr<juce::AudioSource> source)
    : input (std::move (source))
{
    jassert (input != nullptr);
}

BandFilterSource::~BandFilterSource() = default;

void BandFilterSource::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    input->prepareToPlay (samplesPerBlockExpected, sampleRate);
    // Only leaves a wish, which the band takes up in a later process call.
    band.reset();
}

void BandFilterSource::releaseResources()
{
    input->releaseResources();
}

void BandFilterSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    input->getNextAudioBlock (info);

    auto& buffer = *info.buffer;
    std::array<float*, BandFilter::numChannels> channels {};
    const auto numChannels = juce::jmin (buffer.getNumChannels(), BandFilter::numChannels);

    // Offset by startSample here, because process counts from zero; with a mono buffer the second
    // pointer stays null.
    for (int c = 0; c < numChannels; ++c)
        channels[(size_t) c] = buffer.getWritePointer (c, info.startSample);

    band.process (channels.data(), numChannels, info.numSamples);
}
