#pragma once

#include "sound/WavHeaderGuard.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>
#include <memory>
#include <vector>

//==============================================================================
/**
    The program's sample set: four pad banks, the cheer sound and the drum loop, as
    WAV files in the shipped layout

        pads/0 ... pads/3   the pad banks, every *.wav in the folder and its sub-folders
        buttons/cheer.wav   the cheer sound
        longSlider/         the loop: every *.wav whose file name contains "Funky Drummer"

    Each source yields readers in a fixed order: a bank's files in ascending order of
    their path relative to the bank folder. Each file is opened through the
    WavHeaderGuard: one that is missing or does not read as a sane WAV file is reported
    as one line on the warning stream and yields an empty slot (nullptr) in its place,
    so that the note numbering of the files after it does not change.
*/
class SampleSet
{
public:
    using Reader = WavHeaderGuard::Reader;

    static constexpr int numBanks = 4;

    /** The places where the set beside `program` may be, in the order they are looked in:
        audio/ next to it, then ../share/vornademo/audio relative to it (the installed layout). */
    static juce::Array<juce::File> placesBeside (const juce::File& program);

    /** The places beside the program's real executable: the file that /proc/self/exe names,
        so that a copy started by name through PATH, or through a symbolic link, finds its set
        wherever it was started from. */
    static juce::Array<juce::File> defaultPlaces();

    /** The first of defaultPlaces() that is a folder; when none is, the first place, which
        does not exist. */
    static juce::File findDefaultFolder();

    /** One line saying that no set was found and naming every place that was looked in. */
    static juce::String describeNotFound (const juce::Array<juce::File>& places);

    explicit SampleSet (const juce::File& folder, std::ostream& warnings = std::cerr);

    const juce::File& getFolder() const noexcept { return folder; }

    /** The readers of pad bank `bank` (0 to 3), one slot for each file, in order. */
    std::vector<Reader> openBank (int bank) const;

    /** The reader of the cheer sound; nullptr when it is missing or damaged. */
    Reader openCheer() const;

    /** The readers of the loop sample(s), in order. */
    std::vector<Reader> openLoop() const;

    /** How many files or folders were missing or damaged in what was opened so far. */
    int getProblemCount() const noexcept { return problems; }

private:
    Reader openSample (const juce::File& file) const;
    bool canWalk (const juce::File& folder) const;

    juce::File folder;
    std::ostream& warnings;
    mutable int problems = 0;
};
