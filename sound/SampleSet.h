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

    /** The set beside the program: audio/ next to the executable, else
        ../share/vornademo/audio relative to it. A non-existent File when neither is there. */
    static juce::File findDefaultFolder();

    explicit SampleSet (const juce::File& folder, std::ostream& warnings = std::cerr);

    const juce::File& getFolder() const noexcept { return folder; }

    /** The readers of pad bank `bank` (0 to 3), one slot for each file, in order. */
    std::vector<Reader> openBank (int bank) const;

    /** The reader of the cheer sound; nullptr when it is missing or damaged. */
    Reader openCheer() const;

    /** The readers of the loop sample(s), in order. */
    std::vector<Reader> openLoop() const;

private:
    juce::File folder;
    std::ostream& warnings;
};
