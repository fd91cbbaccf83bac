#pragma once

#include <filesystem>
#include <ostream>

namespace samplegen
{

//==============================================================================
/**
    Writes the whole set into a folder in the shipped layout (pads/0 to pads/3,
    buttons, longSlider). WAV files in those folders that are not part of the set
    are removed, so that a renamed item cannot leave a stray file behind that
    would shift the pads of its bank.
*/
class SampleSetWriter
{
public:
    /** Returns false, after writing the reason to `errors`, when a file could not be written. */
    static bool write (const std::filesystem::path& folder, std::ostream& errors);
};

} // namespace samplegen
