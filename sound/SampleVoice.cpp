#include "sound/SampleVoice.h"

#include <cmath>

//==============================================================================
// The envelope: juce::ADSR's arithmetic, in the same types and order.

void SampleVoice::Envelope::start (double rate, const juce::ADSR::Parameters& p) noexcept
{
    sampleRate = rate;
    parameters = p;

    const auto rateFor = [rate] (float distance, float seconds)
    {
        return seconds > 0.0f ? (float) (distance / (seconds * rate)) : -1.0f;
    };

    attackRate = rateFor (1.0f, p.attack);
    decayRate = rateFor (1.0f - p.sustain, p.decay);
    releaseRate = rateFor (p.sustain, p.release);

    // A voice starts from silence: a stolen one has been reset, a free one has ended.
    level = 0.0f;

    if (attackRate > 0.0f)
    {
        stage = Stage::attack;
    }
    else if (decayRate > 0.0f)
    {
        level = 1.0f;
        stage = Stage::decay;
    }
    else
    {
        level = p.sustain;
        stage = Stage::sustain;
    }
}

void SampleVoice::Envelope::release() noexcept
{
    if (stage == Stage::idle)
        return;

    if (parameters.release > 0.0f)
    {
        releaseRate = (float) (level / (parameters.release * sampleRate));
        stage = Stage::release;
    }
    else
    {
        reset();
    }
}

void SampleVoice::Envelope::reset() noexcept
{
    level = 0.0f;
    stage = Stage::idle;
}

void SampleVoice::Envelope::advanceStage() noexcept
{
    if (stage == Stage::attack)
        stage = decayRate > 0.0f ? Stage::decay : Stage::sustain;
    else if (stage == Stage::decay)
        stage = Stage::sustain;
    else if (stage == Stage::release)
        reset();
}

float SampleVoice::Envelope::next() noexcept
{
    switch (stage)
    {
        case Stage::idle:
            return 0.0f;

        case Stage::attack:
            level += attackRate;

            if (level >= 1.0f)
            {
                level = 1.0f;
                advanceStage();
            }

            break;

        case Stage::decay:
            level -= decayRate;

            if (level <= parameters.sustain)
            {
                level = parameters.sustain;
                advanceStage();
            }

            break;

        case Stage::sustain:
            level = parameters.sustain;
            break;

        case Stage::release:
            level -= releaseRate;

            if (level <= 0.0f)
                advanceStage();

            break;
    }

    return level;
}

//==============================================================================
SampleVoice::SampleVoice() = default;
SampleVoice::~SampleVoice() = default;

void SampleVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* s, int wheel)
{
    sound = dynamic_cast<const SampleSound*> (s);
    stockVoicePlays = sound == nullptr;

    if (stockVoicePlays)
    {
        juce::SamplerVoice::startNote (midiNoteNumber, velocity, s, wheel);
        return;
    }

    if (sound->getLength() <= 0)
    {
        // Nothing was loaded: there is nothing to play.
        finishNote();
        return;
    }

    pitchRatio = std::pow (2.0, (midiNoteNumber - sound->getRootNote()) / 12.0)
                    * sound->getSourceSampleRate() / getSampleRate();

    sourceSamplePosition = 0.0;
    lgain = velocity;
    rgain = velocity;
    envelope.start (sound->getSourceSampleRate(), sound->getEnvelope());
}

void SampleVoice::stopNote (float velocity, bool allowTailOff)
{
    if (stockVoicePlays)
    {
        juce::SamplerVoice::stopNote (velocity, allowTailOff);
        return;
    }

    if (allowTailOff)
        envelope.release();

    // Without a tail, or with a release of no length, the note ends here.
    if (! allowTailOff || envelope.getStage() == Envelope::Stage::idle)
        finishNote();
}

void SampleVoice::finishNote() noexcept
{
    clearCurrentNote();
    envelope.reset();
    sound = nullptr;
}

//==============================================================================
int SampleVoice::addFramesAtRecordedRate (float* outL, float* outR, int numSamples) noexcept
{
    // Frame by frame, a frame at the recorded rate is in * invAlpha (1) + next * alpha (0),
    // which is `in`, times gain * level: one product and one sum per output sample, which
    // is all that is done here. The frames go up to and including the sample's end (which
    // reads the silent frame after it), as the frame-by-frame loop renders them.
    const auto position = (int) sourceSamplePosition;
    auto frames = juce::jmin (numSamples, sound->getLength() - position + 1);

    const auto& data = *sound->getAudioData();
    const float* inL = data.getReadPointer (0, position);
    const float* inR = data.getNumChannels() > 1 ? data.getReadPointer (1, position) : inL;

    if (envelope.getStage() == Envelope::Stage::sustain)
    {
        // The level holds: one gain per channel for the whole stretch.
        const auto level = envelope.getSustainLevel();
        juce::FloatVectorOperations::addWithMultiply (outL, inL, lgain * level, frames);
        juce::FloatVectorOperations::addWithMultiply (outR, inR, rgain * level, frames);
    }
    else
    {
        // The level moves (attack, decay, release): a gain per frame, up to the frame on
        // which the stage changes, the release included.
        constexpr int most = 64;
        float gainsL[most], gainsR[most];
        frames = juce::jmin (frames, most);
        const auto stage = envelope.getStage();

        for (int i = 0; i < frames; ++i)
        {
            const auto level = envelope.next();
            gainsL[i] = lgain * level;
            gainsR[i] = rgain * level;

            if (envelope.getStage() != stage)
            {
                frames = i + 1;
                break;
            }
        }

        for (int i = 0; i < frames; ++i)
        {
            outL[i] += inL[i] * gainsL[i];
            outR[i] += inR[i] * gainsR[i];
        }
    }

    sourceSamplePosition += frames;
    return frames;
}

void SampleVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (stockVoicePlays)
    {
        juce::SamplerVoice::renderNextBlock (outputBuffer, startSample, numSamples);
        return;
    }

    if (sound == nullptr)
        return;

    const auto& data = *sound->getAudioData();
    const float* const inL = data.getReadPointer (0);
    const float* const inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : nullptr;

    float* outL = outputBuffer.getWritePointer (0, startSample);
    float* outR = outputBuffer.getNumChannels() > 1 ? outputBuffer.getWritePointer (1, startSample) : nullptr;

    // Past the sample's end, or silent for good once the release has ended.
    const auto hasEnded = [this] { return sourceSamplePosition > sound->getLength() || envelope.getStage() == Envelope::Stage::idle; };

    if (outR != nullptr && pitchRatio == 1.0)
    {
        while (numSamples > 0)
        {
            const auto added = addFramesAtRecordedRate (outL, outR, numSamples);
            outL += added;
            outR += added;
            numSamples -= added;

            if (hasEnded())
            {
                finishNote();
                return;
            }
        }

        return;
    }

    while (--numSamples >= 0)
    {
        // One frame, exactly as JUCE's SamplerVoice renders it.
        const auto pos = (int) sourceSamplePosition;
        const auto alpha = (float) (sourceSamplePosition - pos);
        const auto invAlpha = 1.0f - alpha;

        float l = (inL[pos] * invAlpha + inL[pos + 1] * alpha);
        float r = (inR != nullptr) ? (inR[pos] * invAlpha + inR[pos + 1] * alpha) : l;

        const auto envelopeValue = envelope.next();

        l *= lgain * envelopeValue;
        r *= rgain * envelopeValue;

        if (outR != nullptr)
        {
            *outL++ += l;
            *outR++ += r;
        }
        else
        {
            *outL++ += (l + r) * 0.5f;
        }

        sourceSamplePosition += pitchRatio;

        if (hasEnded())
        {
            finishNote();
            return;
        }
    }
}
