#pragma once

#include <atomic>

//==============================================================================
/**
    What the level feedback reads of one sound source: the magnitude of the last block it
    rendered and the gain last given to the player that plays it.

    The sound source owns these values and writes them, the level on the audio thread and
    the gain on the message thread; the device link only reads them, on the message
    thread. Each value is written and read whole, with no ordering between them.
*/
struct SourceLevel
{
    std::atomic<float> level { 0.0f };
    std::atomic<float> playerGain { 1.0f };
};
