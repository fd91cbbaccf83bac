#include "sound/AudioEngine.h"

#include "sound/BandFilterSource.h"
#include "sound/BandPass.h"
#include "sound/SampleSet.h"
#include "sound/SampleSound.h"
#include "sound/SampleVoice.h"
#include "sound/SineWaveSound.h"
#include "sound/SineWaveVoice.h"

#include <cmath>
#include <limits>

namespace
{
//==============================================================================
/** Pressure bands, hardest first: a pad pressed at least `from` repeats every `period` samples. */
struct PressureBand
{
    float from;
    int period;
};

constexpr PressureBand pressureBands[] = {
    { 120.0f, AudioEngine::barLength / 32 },
    { 96.0f, AudioEngine::barLength / 16 },
    { 48.0f, AudioEngine::barLength / 8 },
    { -std::numeric_limits<float>::infinity(), AudioEngine::barLength / 4 },
};

/** Every period is a multiple of the shortest: between its multiples no pad can fire. */
constexpr int shortestPeriod = pressureBands[0].period;

/** Pad bank chosen by where the finger lies: [Y at least 63][X at least 63]. */
constexpr int bankOffsets[2][2] = {
    { 0 * AudioEngine::padsPerBank, 1 * AudioEngine::padsPerBank },
    { 2 * AudioEngine::padsPerBank, 3 * AudioEngine::padsPerBank },
};

constexpr float bankSplit = 63.0f;

constexpr int cheerVoices = 16;
} // namespace

juce::SamplerSound* AudioEngine::makeSound (juce::AudioFormatReader& reader, int note)
{
    constexpr double attackSeconds = 0.005;
    constexpr double releaseSeconds = 0.005;
    constexpr double longestSampleSeconds = 10.0;

    juce::BigInteger notes;
    notes.setBit (note);
    return new SampleSound ("sample", reader, notes, note, attackSeconds, releaseSeconds, longestSampleSeconds);
}

//==============================================================================
AudioEngine::AudioEngine() : AudioEngine (SampleSet::findDefaultFolder()) {}

AudioEngine::AudioEngine (const juce::File& sampleSetFolder)
{
    // Set before any voice is added, so that a block rendered before prepareToPlay
    // never divides by a rate of zero.
    sampleSynth.setCurrentPlaybackSampleRate (sampleRate);
    sineSynth.setCurrentPlaybackSampleRate (sampleRate);

    sampleSynth.clearSounds();
    loadSampleSet (sampleSetFolder);

    for (int i = 0; i < (int) rotaryNotes.size(); ++i)
        sineSynth.addVoice (new SineWaveVoice());

    sineSynth.addSound (new SineWaveSound());
}

AudioEngine::~AudioEngine() = default;

void AudioEngine::loadSampleSet (const juce::File& folder)
{
    const SampleSet set (folder);

    // All four bank walks are taken before the first sample is read.
    std::array<std::vector<SampleSet::Reader>, SampleSet::numBanks> banks;

    for (int b = 0; b < SampleSet::numBanks; ++b)
        banks[(size_t) b] = set.openBank (b);

    // The note runs on across the banks, and past an empty slot (a damaged file) too,
    // so that one bad file silences only its own note.
    int note = firstPadNote;

    for (auto& bank : banks)
    {
        for (auto& reader : bank)
        {
            if (reader != nullptr)
            {
                sampleSynth.addVoice (new SampleVoice());
                sampleSynth.addSound (makeSound (*reader, note));
            }

            ++note;
        }
    }

    if (auto cheer = set.openCheer())
    {
        for (int i = 0; i < cheerVoices; ++i)
            sampleSynth.addVoice (new SampleVoice());

        sampleSynth.addSound (makeSound (*cheer, cheerNote));
    }

    sampleProblems = set.getProblemCount();
}

//==============================================================================
void AudioEngine::setMuteFlag (const MuteFlag* flag) { muteFlag = flag; }
void AudioEngine::setSamplerFilter (BandFilterSource* f)
{
    samplerFilter = f;

    // The band is heard over the pads and the loop together: one level for the mix.
    if (samplerFilter != nullptr)
        BandFilter::shareLevel (band, samplerFilter->getBand());
}

void AudioEngine::prepareToPlay (int, double)
{
    sampleSynth.setCurrentPlaybackSampleRate (sampleRate);
    sineSynth.setCurrentPlaybackSampleRate (sampleRate);

    band.reset();
}

void AudioEngine::releaseResources() {}

void AudioEngine::setPadValues (int padIndex, const PadValues* values)
{
    if (juce::isPositiveAndBelow (padIndex, numPads))
        pads[(size_t) padIndex] = values;
}

const PadValues* AudioEngine::getPadValues (int padIndex) const noexcept
{
    return juce::isPositiveAndBelow (padIndex, numPads) ? pads[(size_t) padIndex] : nullptr;
}

bool AudioEngine::isMuted() const noexcept
{
    return muteFlag != nullptr && muteFlag->load (std::memory_order_relaxed);
}

//==============================================================================
int AudioEngine::repeatPeriod (float pressure) noexcept
{
    for (const auto& band : pressureBands)
        if (pressure >= band.from)
            return band.period;

    return 0;
}

int AudioEngine::bankOffset (float x, float y) noexcept
{
    if (std::isnan (x) || std::isnan (y))
        return 0;

    return bankOffsets[y >= bankSplit ? 1 : 0][x >= bankSplit ? 1 : 0];
}

void AudioEngine::triggerRepeats (int numSamples)
{
    const auto count = sampleCount.load (std::memory_order_relaxed);
    const auto end = count + numSamples;

    // Every period is a multiple of the shortest: only at its multiples can a pad fire, so
    // the count steps from one to the next, in order, through the samples of the block.
    const auto intoPeriod = ((count % shortestPeriod) + shortestPeriod) % shortestPeriod;

    for (auto point = count + shortestPeriod - intoPeriod; point <= end; point += shortestPeriod)
    {
        for (int i = 0; i < (int) pads.size(); ++i)
        {
            const auto* pad = pads[(size_t) i];

            if (pad == nullptr || ! pad->getRepeat())
                continue;

            const auto period = repeatPeriod (pad->getPressure());

            if (period != 0 && point % period == 0)
                sampleSynth.noteOn (midiChannel, firstPadNote + i + bankOffset (pad->getX(), pad->getY()), noteVelocity);
        }
    }

    sampleCount.store (end, std::memory_order_relaxed);
}

void AudioEngine::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    info.clearActiveBufferRegion();

    if (isMuted())
        return;

    auto& buffer = *info.buffer;
    const auto start = info.startSample;
    const auto numSamples = info.numSamples;

    // Repeats found anywhere in the block start with the block's first sample.
    triggerRepeats (numSamples);

    sampleSynth.renderNextBlock (buffer, noMidi, start, numSamples);
    sineSynth.renderNextBlock (buffer, noMidi, start, numSamples);

    std::array<float*, BandFilter::numChannels> bandChannels {};
    const auto numBandChannels = juce::jmin (BandFilter::numChannels, buffer.getNumChannels());

    for (int channel = 0; channel < numBandChannels; ++channel)
        bandChannels[(size_t) channel] = buffer.getWritePointer (channel, start);

    band.process (bandChannels.data(), numBandChannels, numSamples);

    outputLevel.level.store (buffer.getMagnitude (start, numSamples), std::memory_order_relaxed);
}

//==============================================================================
template <typename Function>
void AudioEngine::forEachRotaryVoice (int rotary, Function&& function)
{
    if (rotary < 0 || rotary >= (int) rotaryNotes.size())
        return;

    // The audio thread may free a voice meanwhile; a value written to a voice that has
    // just freed itself is harmless, as its next note sets every field afresh.
    for (int i = 0; i < sineSynth.getNumVoices(); ++i)
        if (auto* voice = dynamic_cast<SineWaveVoice*> (sineSynth.getVoice (i)))
            if (voice->getSoundingNote() == rotaryNotes[(size_t) rotary])
                function (*voice);
}

void AudioEngine::setLFO (int rotary, double rate)
{
    forEachRotaryVoice (rotary, [rate] (SineWaveVoice& voice) { voice.setLfoRate (rate); });
}

void AudioEngine::setPitch (int rotary, double frequency)
{
    forEachRotaryVoice (rotary, [frequency] (SineWaveVoice& voice) { voice.setFrequency (frequency); });
}

//==============================================================================
void AudioEngine::setBand (double centreFrequency, double q, double gainFactor)
{
    const auto coefficients = makeBandPass (sampleRate, centreFrequency, q, gainFactor);
    const auto gains = BandFilter::octaveGains (coefficients, BeatGrid::sampleRate);
    band.setBand (coefficients, gains);

    if (samplerFilter != nullptr)
        samplerFilter->getBand().setBand (coefficients, gains);
}

void AudioEngine::clearBand()
{
    band.clear();

    if (samplerFilter != nullptr)
        samplerFilter->getBand().clear();
}
