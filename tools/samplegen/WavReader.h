#pragma once

#include "Audio.h"

#include <filesystem>
#include <string>

namespace samplegen
{

//==============================================================================
/**
    Reads a RIFF WAVE file into Audio: integer PCM of 8, 16, 24 or 32 bits, IEEE
    float of 32 or 64 bits, plain or extensible format chunk, any chunks around
    them. Enough for the recorded hits the set is made from; no other codec.
*/
class WavReader
{
public:
    struct Result
    {
        Audio audio { 0, 0, 0.0 };
        std::string error;          // empty when the file was read

        explicit operator bool() const noexcept { return error.empty(); }
    };

    static Result read (const std::filesystem::path& file);
};

} // namespace samplegen
