#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samplegen
{

//==============================================================================
/** How a file stores its samples. */
enum class Encoding { pcm16, pcm24, float32 };

/** The sound that an item of the set holds. */
enum class Sound
{
    // pad banks 0 and 1: a hit of a recorded kit (the item's `recording` says which)
    recorded,

    // pad banks 2 and 3: tonal hits in D minor (the notes are in the item)
    bassPluck, pluck, marimba, bell, stab, subBass,
    chordPad, epiano, airTexture, glassTexture, brassHit, voxPad,

    // the loop and the cheer
    groove, cheer
};

//==============================================================================
/** The recorded hit that a pad of banks 0 and 1 plays. */
struct Recording
{
    std::string kit;            // id in DrumKits::kits()
    std::string instrument;     // as the kit's drumkit.xml names it
    double pan = 0.0;           // -1 left to +1 right, as the listener hears the kit
    int note = 0;               // MIDI note to tune the hit to; 0 leaves its pitch
    double lowHz = 0.0;         // where the recording's main partial lies, for tuning
    double highHz = 0.0;
    double damping = 0.0;       // seconds: a hand on the instrument stops its ring (0: none),
    double stopAt = 0.005;      // this long after the onset, and it dies away with this time constant
};

//==============================================================================
/** One file of the set: where it goes, exactly how it is stored, and what it holds. */
struct SampleItem
{
    std::string path;                   // relative to the set's folder ("pads/0/00 Kick.wav")
    Encoding encoding;
    int numChannels;
    int sampleRate;
    int numFrames;
    int fmtChunkSize;                   // 16, or 18 with a cbSize of 0
    std::vector<std::string> chunks;    // every chunk in file order, "fmt " and "data" included
    Sound sound;
    std::vector<int> notes;             // MIDI notes of a tonal hit or a tuned recording, lowest first
    double loudness;                    // target, LUFS as Measure::loudness reads it
    Recording recording {};             // for Sound::recorded

    int bitsPerSample() const noexcept  { return encoding == Encoding::pcm16 ? 16 : (encoding == Encoding::pcm24 ? 24 : 32); }
    int bytesPerFrame() const noexcept  { return numChannels * bitsPerSample() / 8; }

    /** A seed derived from the path, so that an item sounds the same wherever it stands in the table. */
    std::uint64_t seed() const noexcept;

    /** The file name without folder and extension ("00 Kick"). */
    std::string title() const;
};

} // namespace samplegen
