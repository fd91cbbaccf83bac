/*
 * Builds a temporary sample set in which each file carries a single non-zero frame, and converts
 * between note numbers and the output those frames produce. The constructor writes the files
 * through writeWav, using the same padFile and loopFile paths that tests ask for, and the
 * destructor removes the folder. impulseFor, onsetFor and noteFromOnset form one chain: note to
 * frame, frame to first output sample, and back to the note.
 */
#include "helpers/FixtureSampleSet.h"

#include "helpers/TempFolder.h"
#include "sound/AudioEngine.h"

#include <gtest/gtest.h>

namespace
{
constexpr int framesPerLoopFile = 16;

juce::String twoDigits (int n) { return juce::String (n).paddedLeft ('0', 2); }
} // namespace

FixtureSampleSet::FixtureSampleSet (int framesPerPadFile)
    : folder (makeTempFolder ("vorna-sound-fixture"))
{

    for (int bank = 0; bank < 4; ++bank)
    {
        for (int pad = 0; pad < 16; ++pad)
        {
            std::vector<float> frames ((size_t) framesPerPadFile, 0.0f);
            // Notes run on from bank to bank, sixteen to a bank: bank 2, pad 3 is firstPadNote +
            // 35. Setting frame 0 needs framesPerPadFile to be at least 1.
            frames[0] = impulseFor (AudioEngine::firstPadNote + bank * 16 + pad);
            writeWav (padFile (bank, pad), frames);
        }
    }

    std::vector<float> cheer ((size_t) framesPerPadFile, 0.0f);
    cheer[0] = impulseFor (AudioEngine::cheerNote);
    writeWav (folder.getChildFile ("buttons/cheer.wav"), cheer);

    std::vector<float> loop (framesPerLoopFile, 0.0f);
    loop[0] = 1.0f;
    writeWav (loopFile(), loop);
}

FixtureSampleSet::~FixtureSampleSet()
{
    folder.deleteRecursively();
}

juce::File FixtureSampleSet::padFile (int bank, int pad) const
{
    return folder.getChildFile ("pads/" + juce::String (bank) + "/pad" + twoDigits (pad) + ".wav");
}

juce::File FixtureSampleSet::loopFile() const
{
    return folder.getChildFile ("longSlider/Funky Drummer fixture.wav");
}

float FixtureSampleSet::impulseFor (int note)
{
    // Notes 0 to 127 stay below full scale, and dividing by a power of two is exact in float: note
    // 64 gives 0.5.
    return (float) note / 128.0f;
}

float FixtureSampleSet::onsetFor (float frame, float velocity)
{
    // The sampler's envelope rises by 1 / (attack time x source rate) per sample, in float.
    const auto attackStep = (float) (1.0 / ((double) 0.005f * 44100.0));
    return frame * (velocity * attackStep);
}

float FixtureSampleSet::onsetOfNote (int note)
{
    return onsetFor (impulseFor (note), AudioEngine::noteVelocity);
}

int FixtureSampleSet::noteFromOnset (float outputSample)
{
    // Undoes onsetOfNote: dividing out the velocity and attack step leaves note / 128, so 0.5
    // becomes 64. Rounding absorbs the float error.
    return juce::roundToInt (outputSample / onsetFor (1.0f, AudioEngine::noteVelocity) * 128.0f);
}

void FixtureSampleSet::writeWav (const juce::File& file, const std::vector<float>& frames, double sampleRate)
{
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so an old one has to go before a sample is
    // rewritten.
    file.deleteFile();

    juce::AudioBuffer<float> buffer (1, (int) frames.size());
    buffer.copyFrom (0, 0, frames.data(), (int) frames.size());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 1, 32, {}, 0));

    // A fixture that could not be written would make every test on it fail for the wrong
    // reason, or pass on a set that is not the one it describes: say so where it happens.
    if (writer == nullptr)
    {
        ADD_FAILURE() << "cannot write the fixture file " << file.getFullPathName();
        return;
    }

    EXPECT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples())) << file.getFullPathName();
}
