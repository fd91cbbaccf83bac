#include "sound/Sampler.h"

#include "sound/AudioEngine.h"
#include "sound/SampleSet.h"
#include "sound/SampleVoice.h"

namespace
{
/** A block is rendered in chunks shorter than a bar, so that a chunk holds at most two
    loop starts (the very first one and one bar line) and the MIDI buffer never grows. */
constexpr int longestChunk = AudioEngine::barLength / 2;
constexpr int midiBytesReserved = 256;

juce::MidiMessage loopStart()
{
    return juce::MidiMessage::noteOn (AudioEngine::midiChannel, Sampler::loopNote, 1.0f);
}
} // namespace

//==============================================================================
Sampler::Sampler() : Sampler (SampleSet::findDefaultFolder()) {}

Sampler::Sampler (const juce::File& sampleSetFolder)
{
    // Set before the voices are added, so that a block rendered before prepareToPlay
    // never divides by a rate of zero.
    synth.setCurrentPlaybackSampleRate (AudioEngine::fixedSampleRate);
    midi.ensureSize (midiBytesReserved);
    loadLoop (sampleSetFolder);
}

Sampler::~Sampler() = default;

void Sampler::loadLoop (const juce::File& folder)
{
    const SampleSet set (folder);

    // A missing or damaged loop leaves the synthesiser without sound: a silent loop.
    for (auto& reader : set.openLoop())
    {
        if (reader == nullptr)
            continue;

        synth.addVoice (new SampleVoice());
        synth.addSound (AudioEngine::makeSound (*reader, loopNote));
    }

    sampleProblems = set.getProblemCount();
}

//==============================================================================
void Sampler::setMuteFlag (const MuteFlag* flag) { muteFlag = flag; }
void Sampler::setPlayer (juce::AudioSourcePlayer* p) { player = p; }

void Sampler::setPlayerGain (float gain)
{
    if (player != nullptr)
        player->setGain (gain);

    outputLevel.playerGain.store (gain, std::memory_order_relaxed);
}

void Sampler::prepareToPlay (int, double)
{
    synth.setCurrentPlaybackSampleRate (AudioEngine::fixedSampleRate);
}

void Sampler::releaseResources() {}

bool Sampler::isMuted() const noexcept
{
    return muteFlag != nullptr && muteFlag->load (std::memory_order_relaxed);
}

//==============================================================================
void Sampler::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    info.clearActiveBufferRegion();

    if (isMuted())
    {
        outputLevel.level.store (0.0f, std::memory_order_relaxed);
        return;
    }

    auto& buffer = *info.buffer;

    for (int done = 0; done < info.numSamples;)
    {
        const auto chunk = juce::jmin (longestChunk, info.numSamples - done);
        renderChunk (buffer, info.startSample + done, chunk);
        done += chunk;
    }

    outputLevel.level.store (buffer.getMagnitude (info.startSample, info.numSamples), std::memory_order_relaxed);
}

void Sampler::renderChunk (juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    midi.clear();

    // The very first start comes before any sample is counted...
    if (! once)
    {
        midi.addEvent (loopStart(), start);
        once = true;
    }

    // ...every later one on the sample that brings the count to a whole bar.
    auto count = sampleCount.load (std::memory_order_relaxed);
    const auto toNextBar = AudioEngine::barLength - (int) (count % AudioEngine::barLength);

    for (auto position = toNextBar - 1; position < numSamples; position += AudioEngine::barLength)
        midi.addEvent (loopStart(), start + position);

    sampleCount.store (count + numSamples, std::memory_order_relaxed);

    synth.renderNextBlock (buffer, midi, start, numSamples);
}
