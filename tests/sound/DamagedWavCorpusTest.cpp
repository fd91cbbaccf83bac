// The loader and the sampler voice on a corpus of damaged WAV files that
// make-damaged-wavs.sh makes at build time from sound seeds: truncations, extreme header
// fields, extensible and float formats, non-finite values, empty files and folders named
// like a sample. Each is either loaded without a word, and then plays finite sound, or
// refused with one line that names it.

#include "sound/AudioEngine.h"
#include "sound/SampleVoice.h"
#include "sound/WavHeaderGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

TEST (DamagedWavCorpus, EachEntryIsPlayedOrRefusedInOneLineNamingIt)
{
    const juce::File corpus (VORNA_DAMAGED_WAVS);
    const auto entries = corpus.findChildFiles (juce::File::findFilesAndDirectories, false, "*.wav");
    ASSERT_GT (entries.size(), 1000) << corpus.getFullPathName();

    int accepted = 0, refused = 0;
    juce::AudioBuffer<float> block (2, 512);

    for (const auto& entry : entries)
    {
        SCOPED_TRACE (entry.getFileName());
        std::ostringstream warnings;
        const auto reader = WavHeaderGuard::open (entry, warnings);
        const auto said = warnings.str();

        if (reader == nullptr)
        {
            ++refused;
            const auto named = "\"" + entry.getFullPathName().toStdString() + "\"";
            EXPECT_EQ (std::count (said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE (said.find (named), std::string::npos) << said;
            continue;
        }

        ++accepted;
        EXPECT_EQ (said, "");

        // Played as the engine plays it, from its start to past its end.
        RealTimeSynthesiser synth;
        synth.setCurrentPlaybackSampleRate (AudioEngine::fixedSampleRate);
        synth.addVoice (new SampleVoice());
        synth.addSound (AudioEngine::makeSound (*reader, 60));
        synth.noteOn (1, 60, 1.0f);

        for (int i = 0; i < 4; ++i)
        {
            block.clear();
            synth.renderNextBlock (block, {}, 0, block.getNumSamples());
            const auto magnitude = block.getMagnitude (0, block.getNumSamples());
            ASSERT_TRUE (std::isfinite (magnitude) && magnitude <= WavHeaderGuard::largestFloatSample) << "block " << i << ": " << magnitude;
        }
    }

    // The corpus holds both kinds: seeds that stay sound after a harmless change, and damage.
    EXPECT_GT (accepted, 50);
    EXPECT_GT (refused, 1000);
    RecordProperty ("accepted", accepted);
    RecordProperty ("refused", refused);
}
