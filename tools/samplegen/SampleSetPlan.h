#pragma once

#include "Audio.h"
#include "DrumKits.h"
#include "SampleItem.h"

#include "sound/BeatGrid.h"

#include <vector>

namespace samplegen
{

//==============================================================================
/**
    The whole sample set: the list of its files with their formats and chunk
    layouts (the one place where these live), and the making of each.
*/
class SampleSetPlan
{
public:
    static constexpr int loopFrames = BeatGrid::barLength;
    static constexpr int cheerFrames = 11110;

    /** Every item of the set: banks 0 to 3 in pad order, then the cheer and the loop. */
    static const std::vector<SampleItem>& items();

    /** The item at `path` (relative to the set's folder); nullptr when there is none. */
    static const SampleItem* find (const std::string& path);

    /** Makes an item at its own rate, length and channel count, from the recorded kits or
        by synthesis, levelled and with its ends faded; the result is what the file stores
        before quantisation. Throws std::runtime_error when a recording cannot be read. */
    static Audio render (const SampleItem& item, const DrumKits& kits);
};

} // namespace samplegen
