#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

//==============================================================================
/**
    A small sample set in a temporary folder, in the shipped layout, whose content
    tells which note played.

    Every pad file and the cheer sound hold one non-zero frame followed by silence, so
    a note that starts adds exactly one non-zero output sample, on the sample where it
    starts; its value names the note (see noteFromOnset). The loop holds a single
    frame of 1.0 likewise, so every loop start is one non-zero sample.
*/
class FixtureSampleSet
{
public:
    /** Writes the four banks of sixteen files, the cheer sound and the loop. Pad files and the
        cheer are `framesPerPadFile` long: a voice plays that long unless its note ends. */
    explicit FixtureSampleSet (int framesPerPadFile = 8);

    /** Deletes the folder. */
    ~FixtureSampleSet();

    const juce::File& getFolder() const noexcept { return folder; }

    /** The file of pad `pad` in bank `bank`, as the set first writes it. */
    juce::File padFile (int bank, int pad) const;

    /** The file of the loop sample. */
    juce::File loopFile() const;

    /** The non-zero frame in the file of a sample synthesiser note (pads and cheer). */
    static float impulseFor (int note);

    /** What a sampler voice outputs on the first sample of a note whose file starts
        with `frame`: the frame times the velocity and the first step of the 5 ms attack. */
    static float onsetFor (float frame, float velocity);

    /** The first output sample of a sample synthesiser note played at the pads' velocity. */
    static float onsetOfNote (int note);

    /** The note whose impulse gives this first output sample at the pads' velocity; notes
        starting on one sample add up to the sum of their note numbers. */
    static int noteFromOnset (float outputSample);

    /** Writes a mono 32-bit float WAV file of `frames` at `sampleRate`. */
    static void writeWav (const juce::File& file, const std::vector<float>& frames, double sampleRate = 44100.0);

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (FixtureSampleSet)
};
