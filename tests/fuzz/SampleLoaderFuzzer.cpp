// Arbitrary bytes as one sample file: through the loader's header checks and, when
// it accepts them, into a sampler sound and voice built as the engine builds them and one
// block rendered from it. Nothing may crash, abort or hang, and the block rendered from a
// file the loader accepted holds finite numbers only (float files with NaN or infinity in
// them are damaged ones, which the loader must refuse).

#include "sound/AudioEngine.h"
#include "sound/SampleVoice.h"
#include "sound/WavHeaderGuard.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <streambuf>
#include <unistd.h>

namespace
{
/** Swallows the loader's warning lines. */
class Discard : public std::streambuf
{
protected:
    int overflow (int c) override { return c; }
};

/** The file each input is written to: one per process, so that parallel fuzzing jobs
    do not share it, and removed when the process ends. */
struct ScratchFile
{
    juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("vorna-sample-loader-fuzz-" + juce::String ((int) getpid()) + ".wav");

    ~ScratchFile() { file.deleteFile(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const ScratchFile scratch;
    const auto& file = scratch.file;
    static Discard discard;
    static std::ostream warnings (&discard);

    {
        file.deleteFile();
        juce::FileOutputStream out (file);

        // An empty input may come as a null pointer, which write() must not be given.
        if (! out.openedOk() || (size > 0 && ! out.write (data, size)))
            return 0;
    }

    if (auto reader = WavHeaderGuard::open (file, warnings))
    {
        constexpr int note = 60;

        juce::Synthesiser synth;
        synth.setCurrentPlaybackSampleRate (AudioEngine::fixedSampleRate);
        synth.addVoice (new SampleVoice());
        synth.addSound (AudioEngine::makeSound (*reader, note));

        juce::AudioBuffer<float> block (2, 256);
        block.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);
        synth.renderNextBlock (block, midi, 0, block.getNumSamples());

        for (int c = 0; c < block.getNumChannels(); ++c)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                if (! std::isfinite (block.getSample (c, i)))
                {
                    std::cerr << "SampleLoaderFuzzer: the loader accepted a file that plays " << block.getSample (c, i)
                              << " (channel " << c << ", sample " << i << ")" << std::endl;
                    std::abort();
                }
            }
        }
    }

    return 0;
}
