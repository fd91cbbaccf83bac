#include "SampleSetPlan.h"

#include "Biquad.h"
#include "Crowd.h"
#include "Dsp.h"
#include "DrumKit.h"
#include "Groove.h"
#include "Percussion.h"
#include "Random.h"
#include "Room.h"
#include "TonalHits.h"

#include <algorithm>
#include <cmath>

namespace samplegen
{

//==============================================================================
namespace
{
using Chunks = std::vector<std::string>;

// Chunk layouts. Only bank 2's pads 8 to 10 put anything between "fmt " and "data".
const Chunks plain        { "fmt ", "data" };
const Chunks junkFirst    { "JUNK", "fmt ", "data", "LIST" };
const Chunks samplerInfo  { "fmt ", "data", "smpl", "LIST" };
const Chunks xmpAfter     { "fmt ", "data", "_PMX" };
const Chunks lowerJunk    { "junk", "fmt ", "data" };
const Chunks listAfter    { "fmt ", "data", "LIST" };
const Chunks broadcast    { "bext", "fmt ", "data", "LIST" };
const Chunks halfRate     { "fmt ", "data", "smpl", "_PMX" };
const Chunks tonal        { "fmt ", "data", "smpl" };
const Chunks tonalXmp     { "JUNK", "fmt ", "data", "smpl", "_PMX" };
const Chunks floatTonal   { "fmt ", "data", "fact", "smpl", "LIST" };
const Chunks broadcast24  { "bext", "fmt ", "data", "smpl" };
const Chunks innerSampler { "fmt ", "smpl", "LIST", "data" };
const Chunks innerBext    { "fmt ", "bext", "data" };
const Chunks innerXmp     { "fmt ", "JUNK", "_PMX", "data" };
const Chunks cheerLayout  { "fmt ", "data", "LIST" };
const Chunks loopLayout   { "JUNK", "fmt ", "data", "smpl", "LIST", "_PMX" };

constexpr auto i16 = Encoding::pcm16;
constexpr auto i24 = Encoding::pcm24;
constexpr auto f32 = Encoding::float32;

// Levels leave headroom for the mix: the program sums the loop, several pads, the cheer
// and two sine tones (0.15 each) with no master gain, so one sound alone peaks well
// below full scale. The loop carries the groove and sits a little above the hits.
constexpr double hitPeakDb = -12.0;
constexpr double cheerPeakDb = -12.0;
constexpr double loopPeakDb = -9.0;

int framesFor (double seconds, int rate)    { return (int) std::lround (seconds * rate); }

SampleItem pad (int bank, const std::string& name, Encoding encoding, int channels, int rate,
                double seconds, const Chunks& chunks, Sound sound, std::vector<int> notes = {})
{
    return { "pads/" + std::to_string (bank) + "/" + name + ".wav", encoding, channels, rate,
             framesFor (seconds, rate), 18, chunks, sound, std::move (notes), hitPeakDb };
}

std::vector<SampleItem> makeItems()
{
    using S = Sound;

    return {
        // Bank 0: the kit. 16-bit stereo, 0.6 s to 2.4 s.
        pad (0, "00 Kick",         i16, 2, 44100, 0.8,   junkFirst,   S::kick),
        pad (0, "01 Kick Tight",   i16, 2, 44100, 0.6,   samplerInfo, S::kickTight),
        pad (0, "02 Snare",        i16, 2, 44100, 0.8,   xmpAfter,    S::snare),
        pad (0, "03 Snare Bright", i16, 2, 44100, 0.9,   plain,       S::snareBright),
        pad (0, "04 Rimshot",      i16, 2, 44100, 0.6,   junkFirst,   S::rimshot),
        pad (0, "05 Clap",         i16, 2, 44100, 0.9,   samplerInfo, S::clap),
        pad (0, "06 Closed Hat",   i16, 2, 44100, 0.6,   xmpAfter,    S::closedHat),
        pad (0, "07 Pedal Hat",    i16, 2, 44100, 0.6,   plain,       S::pedalHat),
        pad (0, "08 Open Hat",     i16, 2, 44100, 1.4,   junkFirst,   S::openHat),
        pad (0, "09 Tom Low",      i16, 2, 44100, 1.5,   samplerInfo, S::tomLow),
        pad (0, "10 Tom Mid",      i16, 2, 44100, 1.3,   xmpAfter,    S::tomMid),
        pad (0, "11 Tom High",     i16, 2, 44100, 1.1,   plain,       S::tomHigh),
        pad (0, "12 Crash",        i16, 2, 44100, 2.4,   junkFirst,   S::crash),
        pad (0, "13 Ride",         i16, 2, 44100, 2.2,   samplerInfo, S::ride),
        pad (0, "14 Ride Bell",    i16, 2, 44100, 1.8,   xmpAfter,    S::rideBell),
        pad (0, "15 Splash",       i16, 2, 44100, 1.6,   plain,       S::splash),

        // Bank 1: percussion. Eight mono 16-bit (one at 22050 Hz), five stereo 16-bit,
        // three stereo 24-bit; 0.043 s to 2.0 s.
        pad (1, "00 Shaker",         i16, 1, 44100, 0.35,  lowerJunk, S::shaker),
        pad (1, "01 Tambourine",     i16, 2, 44100, 0.6,   listAfter, S::tambourine),
        pad (1, "02 Woodblock High", i16, 1, 44100, 0.25,  listAfter, S::woodblockHigh),
        pad (1, "03 Woodblock Low",  i16, 1, 44100, 0.3,   lowerJunk, S::woodblockLow),
        pad (1, "04 Clave",          i16, 1, 44100, 0.3,   plain,     S::clave),
        pad (1, "05 Cowbell",        i24, 2, 44100, 0.6,   broadcast, S::cowbell),
        pad (1, "06 Conga High",     i16, 2, 44100, 0.7,   listAfter, S::congaHigh),
        pad (1, "07 Conga Low",      i16, 2, 44100, 0.9,   lowerJunk, S::congaLow),
        pad (1, "08 Bongo High",     i16, 1, 44100, 0.45,  listAfter, S::bongoHigh),
        pad (1, "09 Bongo Low",      i16, 1, 22050, 0.5,   halfRate,  S::bongoLow),
        pad (1, "10 Click",          i16, 1, 44100, 0.043, plain,     S::click),
        pad (1, "11 Guiro",          i16, 2, 44100, 0.55,  xmpAfter,  S::guiro),
        pad (1, "12 Cabasa",         i16, 1, 44100, 0.4,   lowerJunk, S::cabasa),
        pad (1, "13 Triangle",       i24, 2, 44100, 2.0,   broadcast, S::triangle),
        pad (1, "14 Timbale",        i16, 2, 44100, 1.0,   listAfter, S::timbale),
        pad (1, "15 Agogo",          i24, 2, 44100, 0.9,   broadcast, S::agogo),

        // Bank 2: bass, plucks, mallets, bells and stabs in D minor. Stereo; eleven
        // 16-bit, three 24-bit, two 32-bit float; 0.272 s to 2.395 s.
        pad (2, "00 Bass D",      i16, 2, 44100, 0.7,   tonal,        S::bassPluck, { 38 }),
        pad (2, "01 Bass F",      i16, 2, 44100, 0.7,   tonalXmp,     S::bassPluck, { 41 }),
        pad (2, "02 Bass G",      i16, 2, 44100, 0.7,   tonal,        S::bassPluck, { 43 }),
        pad (2, "03 Bass A",      i16, 2, 44100, 0.7,   tonalXmp,     S::bassPluck, { 45 }),
        pad (2, "04 Pluck D",     i16, 2, 44100, 0.9,   tonal,        S::pluck,     { 62 }),
        pad (2, "05 Pluck F",     i16, 2, 44100, 0.9,   tonalXmp,     S::pluck,     { 65 }),
        pad (2, "06 Pluck A",     i16, 2, 44100, 0.9,   tonal,        S::pluck,     { 69 }),
        pad (2, "07 Pluck C",     i16, 2, 44100, 0.9,   tonalXmp,     S::pluck,     { 72 }),
        pad (2, "08 Marimba D",   i16, 2, 44100, 1.0,   innerSampler, S::marimba,   { 62 }),
        pad (2, "09 Marimba F",   i16, 2, 44100, 1.0,   innerBext,    S::marimba,   { 65 }),
        pad (2, "10 Marimba A",   i16, 2, 44100, 1.0,   innerXmp,     S::marimba,   { 69 }),
        pad (2, "11 Bell D",      f32, 2, 44100, 2.395, floatTonal,   S::bell,      { 74 }),
        pad (2, "12 Bell A",      f32, 2, 44100, 2.0,   floatTonal,   S::bell,      { 81 }),
        pad (2, "13 Stab Dm",     i24, 2, 44100, 0.272, broadcast24,  S::stab,      { 62, 65, 69, 74 }),
        pad (2, "14 Stab Gm",     i24, 2, 44100, 0.5,   broadcast24,  S::stab,      { 62, 67, 70, 74 }),
        pad (2, "15 Sub D",       i24, 2, 44100, 1.2,   broadcast24,  S::subBass,   { 38 }),

        // Bank 3: chords, stabs and textures in D minor. 16-bit stereo, 0.322 s to 2.733 s.
        pad (3, "00 Pad Dm",      i16, 2, 44100, 2.733, samplerInfo, S::chordPad,     { 50, 53, 57, 62 }),
        pad (3, "01 Pad Bb",      i16, 2, 44100, 2.4,   junkFirst,   S::chordPad,     { 46, 50, 53, 58 }),
        pad (3, "02 Pad F",       i16, 2, 44100, 2.4,   samplerInfo, S::chordPad,     { 48, 53, 57, 60 }),
        pad (3, "03 Pad C",       i16, 2, 44100, 2.4,   junkFirst,   S::chordPad,     { 48, 52, 55, 60 }),
        pad (3, "04 Stab Dm",     i16, 2, 44100, 0.322, xmpAfter,    S::stab,         { 62, 65, 69, 74 }),
        pad (3, "05 Stab F",      i16, 2, 44100, 0.4,   plain,       S::stab,         { 60, 65, 69, 72 }),
        pad (3, "06 Stab Gm",     i16, 2, 44100, 0.4,   xmpAfter,    S::stab,         { 62, 67, 70, 74 }),
        pad (3, "07 Stab Am",     i16, 2, 44100, 0.4,   plain,       S::stab,         { 60, 64, 69, 72 }),
        pad (3, "08 Keys Dm7",    i16, 2, 44100, 1.6,   samplerInfo, S::epiano,       { 50, 57, 60, 65 }),
        pad (3, "09 Keys Gm7",    i16, 2, 44100, 1.6,   listAfter,   S::epiano,       { 43, 53, 58, 62 }),
        pad (3, "10 Keys Bbmaj7", i16, 2, 44100, 1.6,   samplerInfo, S::epiano,       { 46, 57, 62, 65 }),
        pad (3, "11 Keys Am7",    i16, 2, 44100, 1.6,   listAfter,   S::epiano,       { 45, 55, 60, 64 }),
        pad (3, "12 Air Dm",      i16, 2, 44100, 2.0,   junkFirst,   S::airTexture,   { 62, 69, 77 }),
        pad (3, "13 Glass Dm",    i16, 2, 44100, 2.5,   xmpAfter,    S::glassTexture, { 74, 81, 86, 89 }),
        pad (3, "14 Brass Dm",    i16, 2, 44100, 0.8,   plain,       S::brassHit,     { 62, 65, 69 }),
        pad (3, "15 Vox D",       i16, 2, 44100, 1.5,   samplerInfo, S::voxPad,       { 50, 57, 62 }),

        // The cheer: mono 16-bit with the short (16-byte) format chunk.
        { "buttons/cheer.wav", i16, 1, 44100, SampleSetPlan::cheerFrames, 16, cheerLayout, S::cheer, {}, cheerPeakDb },

        // The loop: one bar, stereo 16-bit.
        { "longSlider/Funky Drummer Groove 97.5 BPM.wav", i16, 2, 44100, SampleSetPlan::loopFrames, 18,
          loopLayout, S::groove, {}, loopPeakDb },
    };
}

//==============================================================================
/** The loudest 100 ms of a sound as the ear weighs it (lows count less, the presence
    range more, roughly as loudness meters do), RMS over all its channels. */
double loudness (const Audio& audio)
{
    const auto rate = audio.getSampleRate();
    const auto frames = audio.getNumFrames();
    std::vector<double> energy ((size_t) frames, 0.0);

    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        Biquad low (Biquad::Type::highPass, rate, 100.0, 0.5);
        Biquad presence (Biquad::Type::highShelf, rate, 1500.0, 0.7, 4.0);

        for (int i = 0; i < frames; ++i)
        {
            const auto v = presence.process (low.process (audio[c][(size_t) i]));
            energy[(size_t) i] += v * v / audio.getNumChannels();
        }
    }

    const auto window = std::max (1, std::min (frames, (int) (0.1 * rate)));
    double sum = 0.0, loudest = 0.0;

    for (int i = 0; i < frames; ++i)
    {
        sum += energy[(size_t) i];

        if (i >= window)
            sum -= energy[(size_t) (i - window)];

        loudest = std::max (loudest, sum);
    }

    return std::sqrt (std::max (0.0, loudest) / window);
}

// No 100 ms of any sound is louder than this, weighted: long sustained chords and
// booming drums come out at the loudness of the short hits rather than above them.
constexpr double loudnessCeilingDb = -20.0;

Audio synthesise (const SampleItem& item, Random& random)
{
    const auto rate = (double) item.sampleRate;
    const auto frames = item.numFrames;
    const auto channels = item.numChannels;

    const auto kitPiece = [&] (DrumKit::Piece piece)
    {
        auto audio = DrumKit::strike (piece, 1.0, rate, frames, random);
        Room::apply (audio, Room::Settings {}, DrumKit::roomSend (piece));
        return audio;
    };

    const auto percussion = [&] (Percussion::Piece piece)
    {
        return Percussion::strike (piece, rate, frames, channels, random);
    };

    switch (item.sound)
    {
        case Sound::kick:          return kitPiece (DrumKit::Piece::kick);
        case Sound::kickTight:     return kitPiece (DrumKit::Piece::kickTight);
        case Sound::snare:         return kitPiece (DrumKit::Piece::snare);
        case Sound::snareBright:   return kitPiece (DrumKit::Piece::snareBright);
        case Sound::rimshot:       return kitPiece (DrumKit::Piece::rimshot);
        case Sound::clap:          return kitPiece (DrumKit::Piece::clap);
        case Sound::closedHat:     return kitPiece (DrumKit::Piece::closedHat);
        case Sound::pedalHat:      return kitPiece (DrumKit::Piece::pedalHat);
        case Sound::openHat:       return kitPiece (DrumKit::Piece::openHat);
        case Sound::tomLow:        return kitPiece (DrumKit::Piece::tomLow);
        case Sound::tomMid:        return kitPiece (DrumKit::Piece::tomMid);
        case Sound::tomHigh:       return kitPiece (DrumKit::Piece::tomHigh);
        case Sound::crash:         return kitPiece (DrumKit::Piece::crash);
        case Sound::ride:          return kitPiece (DrumKit::Piece::ride);
        case Sound::rideBell:      return kitPiece (DrumKit::Piece::rideBell);
        case Sound::splash:        return kitPiece (DrumKit::Piece::splash);

        case Sound::shaker:        return percussion (Percussion::Piece::shaker);
        case Sound::tambourine:    return percussion (Percussion::Piece::tambourine);
        case Sound::woodblockHigh: return percussion (Percussion::Piece::woodblockHigh);
        case Sound::woodblockLow:  return percussion (Percussion::Piece::woodblockLow);
        case Sound::clave:         return percussion (Percussion::Piece::clave);
        case Sound::cowbell:       return percussion (Percussion::Piece::cowbell);
        case Sound::congaHigh:     return percussion (Percussion::Piece::congaHigh);
        case Sound::congaLow:      return percussion (Percussion::Piece::congaLow);
        case Sound::bongoHigh:     return percussion (Percussion::Piece::bongoHigh);
        case Sound::bongoLow:      return percussion (Percussion::Piece::bongoLow);
        case Sound::click:         return percussion (Percussion::Piece::click);
        case Sound::guiro:         return percussion (Percussion::Piece::guiro);
        case Sound::cabasa:        return percussion (Percussion::Piece::cabasa);
        case Sound::triangle:      return percussion (Percussion::Piece::triangle);
        case Sound::timbale:       return percussion (Percussion::Piece::timbale);
        case Sound::agogo:         return percussion (Percussion::Piece::agogo);

        case Sound::bassPluck:     return TonalHits::bassPluck (item.notes, rate, frames, random);
        case Sound::pluck:         return TonalHits::pluck (item.notes, rate, frames, random);
        case Sound::marimba:       return TonalHits::marimba (item.notes, rate, frames, random);
        case Sound::bell:          return TonalHits::bell (item.notes, rate, frames, random);
        case Sound::stab:          return TonalHits::stab (item.notes, rate, frames, random);
        case Sound::subBass:       return TonalHits::subBass (item.notes, rate, frames, random);
        case Sound::chordPad:      return TonalHits::chordPad (item.notes, rate, frames, random);
        case Sound::epiano:        return TonalHits::epiano (item.notes, rate, frames, random);
        case Sound::airTexture:    return TonalHits::airTexture (item.notes, rate, frames, random);
        case Sound::glassTexture:  return TonalHits::glassTexture (item.notes, rate, frames, random);
        case Sound::brassHit:      return TonalHits::brassHit (item.notes, rate, frames, random);
        case Sound::voxPad:        return TonalHits::voxPad (item.notes, rate, frames, random);

        case Sound::groove:        return Groove::bar (rate, frames, random);
        case Sound::cheer:         return Crowd::cheer (rate, frames, random);
    }

    return Audio (channels, frames, rate);
}

/** Folds a stereo rendering to the item's channel count. */
Audio toChannels (const Audio& audio, int channels)
{
    if (audio.getNumChannels() == channels)
        return audio;

    Audio out (channels, audio.getNumFrames(), audio.getSampleRate());

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < audio.getNumFrames(); ++i)
        {
            double sum = 0.0;

            for (int s = 0; s < audio.getNumChannels(); ++s)
                sum += audio[s][(size_t) i];

            out[c][(size_t) i] = sum / audio.getNumChannels();
        }

    return out;
}
} // namespace

//==============================================================================
const std::vector<SampleItem>& SampleSetPlan::items()
{
    static const auto all = makeItems();
    return all;
}

const SampleItem* SampleSetPlan::find (const std::string& path)
{
    for (auto& item : items())
        if (item.path == path)
            return &item;

    return nullptr;
}

Audio SampleSetPlan::render (const SampleItem& item)
{
    Random random (item.seed());
    auto audio = toChannels (synthesise (item, random), item.numChannels);

    // Level: the peak at the item's target, but no louder than the loudness ceiling, so
    // that long sustained sounds do not tower over the short hits of their bank.
    const auto peak = audio.peak();

    if (peak > 0.0)
    {
        const auto loudnessCeiling = Dsp::dbToGain (loudnessCeilingDb);
        auto gain = Dsp::dbToGain (item.levelDb) / peak;

        if (item.sound != Sound::groove)
            gain = std::min (gain, loudnessCeiling / std::max (loudness (audio), 1.0e-9));

        audio.applyGain (gain);
    }

    // The loop is rendered as a steady cycle and joins its own start: no fades there.
    if (item.sound != Sound::groove)
    {
        const auto rate = audio.getSampleRate();
        audio.fadeEnds ((int) (0.0004 * rate), std::min (item.numFrames / 5, (int) (0.06 * rate)));
    }

    return audio;
}

} // namespace samplegen
