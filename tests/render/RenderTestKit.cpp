/*
 * Runs the renderer's command line inside the test process and loads what it wrote back into
 * memory. One render overload writes a score to a MIDI file in a scratch folder and passes it to
 * the other, which builds the arguments, runs them and reads the WAV, the MIDI and the pictures
 * before its own scratch folder is deleted. The other helpers supply sample sets, convert times
 * and beats to the values a test compares against, and subtract one render from another.
 */
#include "render/RenderTestKit.h"

#include "helpers/TempFolder.h"

#include "tools/render/RenderCommand.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <sstream>

namespace RenderTestKit
{
juce::File sampleSet()
{
    return juce::File (VORNA_BUILT_SAMPLE_SET);
}

ScratchFolder::ScratchFolder()
    : folder (makeTempFolder ("vorna-render-test"))
{
}

ScratchFolder::~ScratchFolder()
{
    folder.deleteRecursively();
}

// The folder is named from scratch.folder, which works because scratch is declared first in the
// struct and so is built first.
ScaledSampleSet::ScaledSampleSet (float gain)
    : folder (scratch.folder.getChildFile ("audio"))
{
    const auto built = sampleSet();
    juce::WavAudioFormat format;

    for (const auto& file : built.findChildFiles (juce::File::findFiles, true, "*.wav"))
    {
        // The reader takes ownership of the released stream and, because of the true, deletes it
        // even when no reader can be made.
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));
        jassert (reader != nullptr);
        juce::AudioBuffer<float> samples ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
        samples.applyGain (gain);

        // Keeping the path relative to the built set reproduces its subfolders in the copy.
        const auto copy = folder.getChildFile (file.getRelativePathFrom (built));
        copy.getParentDirectory().createDirectory();
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            copy.createOutputStream().release(), reader->sampleRate, reader->numChannels, 32, {}, 0));
        jassert (writer != nullptr);
        writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    }
}

Outputs render (const PerformanceScore& score, double endBeat, const Request& request, const juce::File& samples)
{
    // Must outlive the nested render call, which still reads the MIDI file from this folder.
    ScratchFolder scratch;
    const auto input = scratch.folder.getChildFile ("performance.mid");
    score.writeTo (input, endBeat);
    return render (input, request, samples);
}

Outputs render (const juce::File& input, const Request& request, const juce::File& samples)
{
    ScratchFolder scratch;
    const auto wav = scratch.folder.getChildFile ("out.wav");
    const auto midi = scratch.folder.getChildFile ("out.mid");
    const auto pictures = scratch.folder.getChildFile ("pictures");

    // Joins times with six decimals, so 0.5 and 1.25 become "0.500000,1.250000".
    auto times = [] (const std::vector<double>& seconds)
    {
        juce::StringArray list;

        for (auto t : seconds)
            list.add (juce::String (t, 6));

        return list.joinIntoString (",");
    };

    juce::StringArray args { input.getFullPathName(), "--wav", wav.getFullPathName(),
                             "--samples", samples.getFullPathName() };

    if (! request.muteAt.empty())
        args.addArray ({ "--mute-at", times (request.muteAt) });

    if (! request.picturesAt.empty())
        args.addArray ({ "--png-dir", pictures.getFullPathName(), "--png-at", times (request.picturesAt) });

    if (request.midiOut)
        args.addArray ({ "--midi-out", midi.getFullPathName() });

    std::ostringstream messages;
    Outputs out;
    out.status = RenderCommand::run (args, messages, messages);
    out.messages = messages.str();

    // After a failed run the caller gets the status and messages, with audio, sent and pictures
    // left empty.
    if (out.status != 0)
        return out;

    juce::WavAudioFormat format;

    if (std::unique_ptr<juce::AudioFormatReader> reader { format.createReaderFor (wav.createInputStream().release(), true) })
    {
        out.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&out.audio, 0, (int) reader->lengthInSamples, 0, true, true);
    }

    if (request.midiOut)
        PerformanceFile::read (midi, out.sent);

    // The key is the number after the first dash in the file name: a name ending in "-1500.png" is
    // stored under 1500.
    for (const auto& file : pictures.findChildFiles (juce::File::findFiles, false, "*.png"))
        out.pictures[file.getFileNameWithoutExtension().fromFirstOccurrenceOf ("-", false, false).getLargeIntValue()]
            = juce::ImageFileFormat::loadFrom (file);

    return out;
}

juce::int64 blockStartAt (RenderTime::Time time)
{
    // Integer division rounds down to a multiple of 512: sample 1300 gives 2 * 512 = 1024.
    return RenderTime::sampleAt (time) / 512 * 512;
}

RenderTime::Time timeAtBeat (double beats)
{
    return RenderTime::fromSeconds (PerformanceScore::secondsFromBeats (beats));
}

juce::AudioBuffer<float> difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // The loop below takes its channel count from one buffer and its length from the other, so the
    // sizes must agree.
    jassert (a.getNumChannels() == b.getNumChannels() && a.getNumSamples() == b.getNumSamples());
    juce::AudioBuffer<float> d (a);

    for (int c = 0; c < d.getNumChannels(); ++c)
        d.addFrom (c, 0, b, c, 0, b.getNumSamples(), -1.0f);

    return d;
}
} // namespace RenderTestKit
