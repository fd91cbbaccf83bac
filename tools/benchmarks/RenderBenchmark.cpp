// The program's two sound sources on the built sample set, rendered offline in 512-frame blocks
// as the two players would ask for them: the engine (pads, cheer, both sine voices, its band
// filters) and the loop sampler behind its filter source. One iteration renders one bar
// (108544 frames, 2.46 s of audio) in steady state, after two bars of warm-up.
//
// Cases:
//   WorstCase          the sixteen pads repeating every 3392 samples (full pressure), four
//                      in each bank; both sine voices sounding; the band set on both filters
//                      and on the loop's filter source
//   FingerAcrossBanks  the same, but every pad's finger moves on to the next bank at each of
//                      its repeats, so that all 64 pad sounds are in use at once
//   NoPads             the loop, both sine voices and the band, no pad: what the pads add to
// Each case runs twice in the same run:
//   ProgramVoices      the sources as the program builds them
//   StockSamplerVoice  the same sources and notes with every sampler voice replaced by as
//                      many of JUCE's juce::SamplerVoice
//
// Counters (CPU time is the benchmark thread's, as in the CPU column):
//   ms_per_audio_s              CPU time per second of audio rendered (the budget is 5)
//   ns_per_audible_voice_frame  CPU time per frame that a sampler voice can be heard
//   audible_voices              sampler voices that can be heard, on average
//   rendered_voices             sampler voices that render, on average (busy in the pool)
//   steals_per_s                notes started by stealing a busy voice, per audio second
//   sounding_steals_per_s       of those, steals of a voice that could still be heard
//
// A voice can be heard from its note's start until its sample has played out, its release
// has ended or it is stolen, whichever comes first; these counts come from one untimed pass
// over the same bar with every voice counting its frames (same rule for both voice types).
//
//   VornaRenderBenchmark [--benchmark_filter=...] [--benchmark_repetitions=...]
//
// With VORNA_RENDER_BARS=n in the environment every case renders exactly n bars in one run,
// with no run of Google Benchmark's own to estimate the count first: what
// tools/benchmarks/render-instructions.sh needs to divide callgrind's count by the bars it saw.

#include "sound/AudioEngine.h"
#include "sound/SampleSet.h"
#include "sound/SampleVoice.h"
#include "sound/Sampler.h"

#include "BenchmarkSupport.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

namespace
{
constexpr int blockSize = 512;
constexpr int rate = AudioEngine::fixedSampleRate;
constexpr int bar = AudioEngine::barLength;
constexpr int blocksPerBar = bar / blockSize;
static_assert (bar % blockSize == 0, "one iteration is a whole number of blocks");
constexpr int fastestPeriod = bar / 32;

/** The sampler voice the program's sources use. */
using ProgramVoice = SampleVoice;

juce::File sampleSetFolder() { return juce::File (VORNA_BUILT_SAMPLE_SET); }

using benchmarks::threadCpuSeconds;

//==============================================================================
/** Source sample rate of every note of both sample synthesisers, as the loader assigns them. */
std::map<int, double> sourceRates()
{
    std::ostringstream quiet;
    const SampleSet set (sampleSetFolder(), quiet);
    std::map<int, double> rates;
    int note = AudioEngine::firstPadNote;

    for (int b = 0; b < SampleSet::numBanks; ++b)
        for (auto& reader : set.openBank (b))
            if (reader != nullptr)
                rates[note++] = reader->sampleRate;
            else
                ++note;

    if (auto cheer = set.openCheer())
        rates[AudioEngine::cheerNote] = cheer->sampleRate;

    for (auto& loop : set.openLoop())
        if (loop != nullptr)
            rates[Sampler::loopNote] = loop->sampleRate;

    return rates;
}

/** Frames of output that a release of 5 ms lasts, counted as JUCE's envelope counts them
    for a sound recorded at `sourceRate` (the frame on which it reaches zero included). */
int releaseFrames (double sourceRate)
{
    auto level = 1.0f;
    const auto step = (float) (level / ((float) 0.005 * sourceRate));
    int frames = 0;

    do
    {
        level -= step;
        ++frames;
    } while (level > 0.0f);

    return frames;
}

//==============================================================================
/** What the counting pass finds over its window of frames. */
struct Tally
{
    std::map<int, double> rates;
    juce::int64 blockStart = 0;     // first frame of the block being rendered
    juce::int64 eventFrame = 0;     // frame at which a note event now arriving takes effect
    juce::int64 windowStart = 0, windowEnd = 0;

    double audibleFrames = 0, renderedFrames = 0, steals = 0, soundingSteals = 0;

    bool inWindow (juce::int64 frame) const { return frame >= windowStart && frame < windowEnd; }

    void addAudible (juce::int64 from, juce::int64 to)
    {
        audibleFrames += (double) juce::jmax<juce::int64> (0, juce::jmin (to, windowEnd) - juce::jmax (from, windowStart));
    }
};

/** A voice of type `Voice` that counts, for the tally, the frames it renders, the frames it
    can be heard and the steals it suffers. It renders frame by frame, which changes nothing
    in what it outputs, so that the frame on which it ends is known exactly. */
template <typename Voice>
class CountingVoice : public Voice
{
public:
    explicit CountingVoice (Tally& t) : tally (t) {}
    ~CountingVoice() override { closeNote(); }

    void startNote (int note, float velocity, juce::SynthesiserSound* sound, int wheel) override
    {
        closeNote();
        Voice::startNote (note, velocity, sound, wheel);

        const auto* sampled = dynamic_cast<juce::SamplerSound*> (sound);
        const auto length = sampled->getAudioData()->getNumSamples() - 4;
        const auto ratio = tally.rates.at (note) / rate;

        // Heard while the read position lies inside the sample (the voice also renders the
        // frame at its very end, which reads the silent padding after it).
        start = tally.eventFrame;
        end = start + (juce::int64) std::ceil (length / ratio);
        release = releaseFrames (tally.rates.at (note));
        releasing = false;
        open = true;
    }

    void stopNote (float velocity, bool allowTailOff) override
    {
        if (open && ! rendering)
        {
            if (allowTailOff && ! releasing)
            {
                end = juce::jmin (end, tally.eventFrame + release);
                releasing = true;
            }
            else if (! allowTailOff && this->isVoiceActive())
            {
                // The synthesiser stops a busy voice this way only to start another note on it.
                if (tally.inWindow (tally.eventFrame))
                {
                    ++tally.steals;

                    if (tally.eventFrame < end)
                        ++tally.soundingSteals;
                }

                end = juce::jmin (end, tally.eventFrame);
            }
        }

        Voice::stopNote (velocity, allowTailOff);
    }

    void renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override
    {
        rendering = true;

        for (int i = 0; i < numSamples && this->isVoiceActive(); ++i)
        {
            Voice::renderNextBlock (buffer, startSample + i, 1);

            if (tally.inWindow (tally.blockStart + startSample + i))
                ++tally.renderedFrames;
        }

        rendering = false;
        tally.eventFrame = tally.blockStart + startSample + numSamples;
    }

    using Voice::renderNextBlock;

    void closeNote()
    {
        if (open)
            tally.addAudible (start, end);

        open = false;
    }

private:
    Tally& tally;
    juce::int64 start = 0, end = 0;
    int release = 0;
    bool releasing = false, open = false, rendering = false;
};

//==============================================================================
/** The program's two sources wired as the Instrument wires them, on the built set. */
struct Sources
{
    Sources()
        : engine (sampleSetFolder()), sampler (*new Sampler (sampleSetFolder())), loopFilter (&sampler, true)
    {
        engine.setMuteFlag (&muted);
        sampler.setMuteFlag (&muted);
        engine.setSamplerFilter (&loopFilter);
        engine.prepareToPlay (blockSize, rate);
        loopFilter.prepareToPlay (blockSize, rate);

        for (size_t i = 0; i < pads.size(); ++i)
            engine.setPadValues ((int) i, &pads[i]);
    }

    /** Replaces every voice of both sample synthesisers with as many made by `make`. */
    void replaceSamplerVoices (const std::function<juce::SynthesiserVoice*()>& make)
    {
        for (juce::Synthesiser* synth : { (juce::Synthesiser*) &engine.sampleSynth, (juce::Synthesiser*) &sampler.synth })
        {
            const auto count = synth->getNumVoices();
            synth->clearVoices();

            for (int i = 0; i < count; ++i)
                synth->addVoice (make());
        }
    }

    /** Places pad `i`'s finger in bank 0 to 3. */
    void placeInBank (int i, int bank)
    {
        // In pixels, as the pad keeps them: 20 and 80 read as X or Y of 9 and 118.
        pads[(size_t) i].xPos.store ((bank & 1) != 0 ? 80.0f : 20.0f, std::memory_order_relaxed);
        pads[(size_t) i].yPos.store ((bank & 2) != 0 ? 80.0f : 20.0f, std::memory_order_relaxed);
    }

    void render()
    {
        engine.getNextAudioBlock (juce::AudioSourceChannelInfo (engineOut));
        loopFilter.getNextAudioBlock (juce::AudioSourceChannelInfo (loopOut));
    }

    MuteFlag muted { false };
    AudioEngine engine;
    Sampler& sampler;
    juce::IIRFilterAudioSource loopFilter; // owns the sampler
    std::array<PadValues, 16> pads;
    juce::AudioBuffer<float> engineOut { 2, blockSize }, loopOut { 2, blockSize };
};

//==============================================================================
struct Case
{
    /** Sets the pads, notes and filters up before the first block. */
    std::function<void (Sources&)> setUp;

    /** Moves the fingers before each block. */
    std::function<void (Sources&)> beforeBlock;
};

void repeatEveryPadAtFullPressure (Sources& s)
{
    for (int i = 0; i < 16; ++i)
    {
        s.placeInBank (i, i % 4);
        s.pads[(size_t) i].pressureDiameter.store (85.0f, std::memory_order_relaxed);
        s.pads[(size_t) i].repeat.store (true, std::memory_order_relaxed);
    }

    for (const auto note : AudioEngine::rotaryNotes)
        s.engine.sineSynth.noteOn (AudioEngine::midiChannel, note, 1.0f);

    s.engine.setBand (1000.0, 2.0, 4.0);
}

const Case worstCase { repeatEveryPadAtFullPressure, [] (Sources&) {} };

/** What the pads add to: the loop through its filter and both sine voices, no pad. */
const Case noPads {
    [] (Sources& s)
    {
        for (const auto note : AudioEngine::rotaryNotes)
            s.engine.sineSynth.noteOn (AudioEngine::midiChannel, note, 1.0f);

        s.engine.setBand (1000.0, 2.0, 4.0);
    },
    [] (Sources&) {}
};

const Case fingerAcrossBanks {
    repeatEveryPadAtFullPressure,
    [] (Sources& s)
    {
        // The repeat due in the coming block lands in the bank after the previous one.
        const auto nextRepeat = (s.engine.getSampleCount() + blockSize) / fastestPeriod;

        for (int i = 0; i < 16; ++i)
            s.placeInBank (i, (int) ((nextRepeat + i) % 4));
    }
};

void renderBars (Sources& s, const Case& c, int bars, Tally* tally = nullptr)
{
    for (int b = 0; b < bars * blocksPerBar; ++b)
    {
        if (tally != nullptr)
            tally->blockStart = tally->eventFrame = s.engine.getSampleCount();

        c.beforeBlock (s);
        s.render();
    }
}

/** One bar as the timed loop renders it; only that loop calls it, so that
    tools/benchmarks/render-instructions.sh can count its instructions with callgrind. */
[[gnu::noinline]] void renderTimedBar (Sources& s, const Case& c)
{
    for (int b = 0; b < blocksPerBar; ++b)
    {
        c.beforeBlock (s);
        s.render();
    }

    benchmark::DoNotOptimize (s.engineOut.getReadPointer (0));
    benchmark::DoNotOptimize (s.loopOut.getReadPointer (0));
}

/** The untimed pass: two bars of warm-up, then one bar counted. */
template <typename Voice>
Tally count (const Case& c)
{
    Tally tally;
    tally.rates = sourceRates();

    Sources s;
    s.replaceSamplerVoices ([&tally] { return new CountingVoice<Voice> (tally); });
    c.setUp (s);
    tally.windowStart = 2 * bar;
    tally.windowEnd = 3 * bar;
    renderBars (s, c, 3, &tally);

    for (juce::Synthesiser* synth : { (juce::Synthesiser*) &s.engine.sampleSynth, (juce::Synthesiser*) &s.sampler.synth })
        for (int i = 0; i < synth->getNumVoices(); ++i)
            static_cast<CountingVoice<Voice>*> (synth->getVoice (i))->closeNote();

    return tally;
}

template <typename Voice>
void render (benchmark::State& state, const Case& c, bool stockVoices)
{
    const auto tally = count<Voice> (c);

    Sources s;

    if (stockVoices)
        s.replaceSamplerVoices ([] { return new juce::SamplerVoice(); });

    c.setUp (s);
    renderBars (s, c, 2);

    const auto cpuBefore = threadCpuSeconds();

    for (auto _ : state)
        renderTimedBar (s, c);

    const auto cpuPerBar = (threadCpuSeconds() - cpuBefore) / (double) state.iterations();
    const auto audioSeconds = (double) bar / rate;

    state.counters["ms_per_audio_s"] = 1.0e3 * cpuPerBar / audioSeconds;
    state.counters["ns_per_audible_voice_frame"] = tally.audibleFrames > 0 ? 1.0e9 * cpuPerBar / tally.audibleFrames : 0.0;
    state.counters["audible_voices"] = tally.audibleFrames / bar;
    state.counters["rendered_voices"] = tally.renderedFrames / bar;
    state.counters["steals_per_s"] = tally.steals / audioSeconds;
    state.counters["sounding_steals_per_s"] = tally.soundingSteals / audioSeconds;
}

/** The bars each case renders when VORNA_RENDER_BARS gives them; 0 for as many as Google
    Benchmark chooses. */
int fixedBars()
{
    const auto* text = std::getenv ("VORNA_RENDER_BARS");
    return text != nullptr ? std::max (0, std::atoi (text)) : 0;
}

void registerCase (const char* name, const Case& c)
{
    const auto add = [&] (const char* voices, void (*run) (benchmark::State&, const Case&, bool), bool stock)
    {
        auto* benchmark = benchmark::RegisterBenchmark ((std::string ("Render/") + name + "/" + voices).c_str(),
                                                        [run, &c, stock] (benchmark::State& s) { run (s, c, stock); })
                              ->Unit (benchmark::kMillisecond);

        if (const auto bars = fixedBars(); bars > 0)
            benchmark->Iterations (bars);
        else
            benchmark->MinTime (2.0);
    };

    add ("ProgramVoices", render<ProgramVoice>, false);
    add ("StockSamplerVoice", render<juce::SamplerVoice>, true);
}
} // namespace

int main (int argc, char** argv)
{
    registerCase ("WorstCase", worstCase);
    registerCase ("FingerAcrossBanks", fingerAcrossBanks);
    registerCase ("NoPads", noPads);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
