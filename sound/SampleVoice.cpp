#include "sound/SampleVoice.h"

#include "sound/SimdRegisters.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{
//==============================================================================
// Adding a stretch of a channel into the output, `lanes` frames at a time. Each frame is
// out + in * gain, or out + in * (gain * level) while the envelope moves: the products and
// sums of the frame-by-frame loop, in its order, lane by lane, so any width gives the same
// bits. A 16-bit value k is first made the float JUCE reads for it, k / 32768 (exact).

inline float valueOf (float x) noexcept        { return x; }
inline float valueOf (std::int16_t k) noexcept { return (float) k * SampleSound::shortSampleScale; }

/** Registers of `lanes` 16-bit integers. */
template <int lanes>
struct ShortRegister;

template <>
struct ShortRegister<4>
{
    using Shorts = std::int16_t __attribute__ ((vector_size (8)));
};

template <>
struct ShortRegister<8>
{
    using Shorts = std::int16_t __attribute__ ((vector_size (16)));
};

/** out[i] += in[i] * gain, or with `levels`, out[i] += in[i] * (gain * levels[i]). */
template <int lanes, typename Sample>
[[gnu::always_inline]] inline void addStretch (float* out, const Sample* in, float gain, const float* levels, int n) noexcept
{
    using Floats = typename SimdRegisters<lanes>::Floats;
    Floats sum, x, level;
    int i = 0;

    for (; i + lanes <= n; i += lanes)
    {
        if constexpr (std::is_same_v<Sample, float>)
        {
            std::memcpy (&x, in + i, sizeof x);
        }
        else
        {
            typename ShortRegister<lanes>::Shorts k;
            std::memcpy (&k, in + i, sizeof k);
            x = __builtin_convertvector (k, Floats) * SampleSound::shortSampleScale;
        }

        std::memcpy (&sum, out + i, sizeof sum);

        if (levels == nullptr)
        {
            sum += x * gain;
        }
        else
        {
            std::memcpy (&level, levels + i, sizeof level);
            sum += x * (gain * level);
        }

        std::memcpy (out + i, &sum, sizeof sum);
    }

    for (; i < n; ++i)
        out[i] += valueOf (in[i]) * (levels == nullptr ? gain : gain * levels[i]);
}

/** The adding loop, compiled for the registers it uses. */
template <typename Sample>
using Adder = void (*) (float* out, const Sample* in, float gain, const float* levels, int n) noexcept;

template <typename Sample>
void addFourAtATime (float* out, const Sample* in, float gain, const float* levels, int n) noexcept
{
    addStretch<4> (out, in, gain, levels, n);
}

#if defined (__x86_64__) || defined (__i386__)
template <typename Sample>
[[gnu::target ("avx2")]] void addEightAtATime (float* out, const Sample* in, float gain, const float* levels, int n) noexcept
{
    addStretch<8> (out, in, gain, levels, n);
}

// Chosen once, as the program loads, before any other thread runs.
template <typename Sample>
Adder<Sample> chooseAdder() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") ? addEightAtATime<Sample> : addFourAtATime<Sample>;
}
#else
template <typename Sample>
Adder<Sample> chooseAdder() noexcept
{
    return addFourAtATime<Sample>;
}
#endif

const auto addFloats = chooseAdder<float>();
const auto addShorts = chooseAdder<std::int16_t>();

void add (float* out, const float* in, float gain, const float* levels, int n) noexcept         { addFloats (out, in, gain, levels, n); }
void add (float* out, const std::int16_t* in, float gain, const float* levels, int n) noexcept  { addShorts (out, in, gain, levels, n); }

/** Frames of envelope levels stepped at a time where the envelope has no ramp to read. */
constexpr int levelsAtATime = 64;
} // namespace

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

    const auto& data = *sound->getAudioData();
    const auto stereo = data.getNumChannels() > 1;
    floatL = data.getReadPointer (0);
    floatR = stereo ? data.getReadPointer (1) : nullptr;
    shortL = sound->getShortSamples (0);
    shortR = stereo ? sound->getShortSamples (1) : shortL;
    soundLength = sound->getLength();

    pitchRatio = std::pow (2.0, (midiNoteNumber - sound->getRootNote()) / 12.0)
                    * sound->getSourceSampleRate() / getSampleRate();

    sourceSamplePosition = 0.0;
    lgain = velocity;
    rgain = velocity;
    envelope.start (sound->getSourceSampleRate(), sound->getEnvelope(), &sound->getEnvelopeRamps());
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
    if (! allowTailOff || envelope.getStage() == SampleEnvelope::Stage::idle)
        finishNote();
}

void SampleVoice::finishNote() noexcept
{
    clearCurrentNote();
    envelope.reset();
    sound = nullptr;
}

//==============================================================================
template <typename Sample>
int SampleVoice::addFramesAtRecordedRate (float* outL, float* outR, const Sample* inL, const Sample* inR, int numSamples) noexcept
{
    // Frame by frame, a frame at the recorded rate is in * invAlpha (1) + next * alpha (0),
    // which is `in`, times gain * level: one product and one sum per output sample, which
    // is all that is done here. The frames go up to and including the sample's end (which
    // reads the silent frame after it), as the frame-by-frame loop renders them.
    const auto position = (int) sourceSamplePosition;
    auto frames = juce::jmin (numSamples, soundLength - position + 1);
    inL += position;
    inR += position;

    if (envelope.getStage() == SampleEnvelope::Stage::sustain)
    {
        // The level holds: one gain per channel for the whole stretch.
        const auto level = envelope.getSustainLevel();
        add (outL, inL, lgain * level, nullptr, frames);
        add (outR, inR, rgain * level, nullptr, frames);
    }
    else
    {
        // The level moves (attack, decay, release): a gain per frame, up to the frame on
        // which the stage changes, the release included.
        float scratch[levelsAtATime];
        const auto* levels = envelope.nextLevels (scratch, juce::jmin (frames, levelsAtATime), frames);
        add (outL, inL, lgain, levels, frames);
        add (outR, inR, rgain, levels, frames);
    }

    sourceSamplePosition += frames;
    return frames;
}

void SampleVoice::renderAtRecordedRate (float* outL, float* outR, int numSamples) noexcept
{
    while (numSamples > 0)
    {
        const auto added = shortL != nullptr ? addFramesAtRecordedRate (outL, outR, shortL, shortR, numSamples)
                                             : addFramesAtRecordedRate (outL, outR, floatL, floatR != nullptr ? floatR : floatL, numSamples);
        outL += added;
        outR += added;
        numSamples -= added;

        // Past the sample's end, or silent for good once the release has ended.
        if (sourceSamplePosition > soundLength || envelope.getStage() == SampleEnvelope::Stage::idle)
        {
            finishNote();
            return;
        }
    }
}

void SampleVoice::renderFrameByFrame (float* outL, float* outR, int numSamples) noexcept
{
    float scratch[levelsAtATime];

    while (numSamples > 0)
    {
        int frames = 0;
        const auto* levels = envelope.nextLevels (scratch, juce::jmin (numSamples, levelsAtATime), frames);

        for (int i = 0; i < frames; ++i)
        {
            // One frame, exactly as JUCE's SamplerVoice renders it.
            const auto pos = (int) sourceSamplePosition;
            const auto alpha = (float) (sourceSamplePosition - pos);
            const auto invAlpha = 1.0f - alpha;

            float l = (floatL[pos] * invAlpha + floatL[pos + 1] * alpha);
            float r = (floatR != nullptr) ? (floatR[pos] * invAlpha + floatR[pos + 1] * alpha) : l;

            const auto envelopeValue = levels[i];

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

            if (sourceSamplePosition > soundLength)
            {
                finishNote();
                return;
            }
        }

        numSamples -= frames;

        // The last level given was the one on which the release ended.
        if (envelope.getStage() == SampleEnvelope::Stage::idle)
        {
            finishNote();
            return;
        }
    }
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

    float* outL = outputBuffer.getWritePointer (0, startSample);
    float* outR = outputBuffer.getNumChannels() > 1 ? outputBuffer.getWritePointer (1, startSample) : nullptr;

    if (outR != nullptr && pitchRatio == 1.0)
        renderAtRecordedRate (outL, outR, numSamples);
    else
        renderFrameByFrame (outL, outR, numSamples);
}
