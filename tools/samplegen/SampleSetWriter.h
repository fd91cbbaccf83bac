#pragma once

#include "DrumKits.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace samplegen
{

//==============================================================================
/**
    Writes the whole set into a folder in the shipped layout (pads/0 to pads/3,
    buttons, longSlider) with its notice, CREDITS.txt, beside it. WAV files in those
    folders that are not part of the set are removed, so that a renamed item cannot
    leave a stray file behind that would shift the pads of its bank.
*/
class SampleSetWriter
{
public:
    /** The notice's file name within the set's folder. */
    static constexpr const char* noticeName = "CREDITS.txt";

    /** Makes every item and then writes them. Returns false, after writing the reason to
        `errors`, when a recording is missing or a file could not be written; nothing of
        the set is written when a recording is missing. */
    static bool write (const std::filesystem::path& folder, const DrumKits& kits, std::ostream& errors);

    /** The notice: which kits the recorded sounds come from, their authors and licences,
        what was done to them, and what is the project's own. */
    static std::string notice();
};

} // namespace samplegen
