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
    // pad bank 0: the kit
    kick, kickTight, snare, snareBright, rimshot, clap, closedHat, pedalHat,
    openHat, tomLow, tomMid, tomHigh, crash, ride, rideBell, splash,

    // pad bank 1: percussion
    shaker, tambourine, woodblockHigh, woodblockLow, clave, cowbell, congaHigh, congaLow,
    bongoHigh, bongoLow, click, guiro, cabasa, triangle, timbale, agogo,

    // pad banks 2 and 3: tonal hits in D minor (the notes are in the item)
    bassPluck, pluck, marimba, bell, stab, subBass,
    chordPad, epiano, airTexture, glassTexture, brassHit, voxPad,

    // the loop and the cheer
    groove, cheer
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
    std::vector<int> notes;             // MIDI notes of a tonal hit, lowest first
    double levelDb;                     // target peak

    int bitsPerSample() const noexcept  { return encoding == Encoding::pcm16 ? 16 : (encoding == Encoding::pcm24 ? 24 : 32); }
    int bytesPerFrame() const noexcept  { return numChannels * bitsPerSample() / 8; }

    /** A seed derived from the path, so that an item sounds the same wherever it stands in the table. */
    std::uint64_t seed() const noexcept;

    /** The file name without folder and extension ("00 Kick"). */
    std::string title() const;
};

} // namespace samplegen
