#pragma once

#include "Audio.h"
#include "SampleSetPlan.h"

#include <cstdint>
#include <vector>

namespace samplegen
{

//==============================================================================
/**
    Writes an item of the set as RIFF WAVE bytes, chunk by chunk in the item's
    layout, with odd-sized chunks padded to an even length as RIFF requires.
*/
class WavWriter
{
public:
    /** The whole file. */
    static std::vector<std::uint8_t> encode (const SampleItem& item, const Audio& audio);

    /** The sample values exactly as the file stores them, interleaved, scaled to
        -1..1 (an integer sample divided by 2 to the power of bits - 1). */
    static std::vector<float> storedValues (const SampleItem& item, const Audio& audio);

    /** The body of one chunk of the item; `audio` is used for "data" only. */
    static std::vector<std::uint8_t> chunkBody (const std::string& id, const SampleItem& item, const Audio& audio);
};

} // namespace samplegen
