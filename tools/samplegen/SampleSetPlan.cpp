#include "SampleSetPlan.h"

#include "Biquad.h"
#include "Crowd.h"
#include "Dsp.h"
#include "Groove.h"
#include "Measure.h"
#include "Random.h"
#include "RecordedHits.h"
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

// Levels. Every pad, the cheer and the loop are matched by loudness as a meter hears
// them (Measure::loudness), so that no pad of a bank stands out or drops away; the
// loop carries the groove and sits above the hits. A sound whose loudness would need a
// peak above the ceiling stops there (the program's output limiter looks after sums).
constexpr double hitLoudness = -22.0;
constexpr double cheerLoudness = -22.0;
constexpr double loopLoudness = -18.0;
constexpr double peakCeilingDb = -1.0;

int framesFor (double seconds, int rate)    { return (int) std::lround (seconds * rate); }

SampleItem pad (int bank, const std::string& name, Encoding encoding, int channels, int rate,
                double seconds, const Chunks& chunks, Sound sound, std::vector<int> notes = {})
{
    return { "pads/" + std::to_string (bank) + "/" + name + ".wav", encoding, channels, rate,
             framesFor (seconds, rate), 18, chunks, sound, std::move (notes), hitLoudness };
}

/** A pad of banks 0 and 1: a hit of a recorded kit, tuned to `note` when it has one. */
SampleItem hit (int bank, const std::string& name, Encoding encoding, int channels, int rate,
                double seconds, const Chunks& chunks, Recording recording)
{
    auto item = pad (bank, name, encoding, channels, rate, seconds, chunks, Sound::recorded);

    if (recording.note != 0)
        item.notes = { recording.note };

    item.recording = std::move (recording);
    return item;
}

Recording pearl (const char* instrument, double pan)    { return { "pearl", instrument, pan }; }
Recording hand (const char* instrument, double pan)     { return { "hand", instrument, pan }; }

/** The recording with its ring stopped by a hand `stopAt` seconds after the onset: it dies
    away with time constant `seconds`. */
Recording damped (Recording r, double seconds, double stopAt = 0.005)
{
    r.damping = seconds;
    r.stopAt = stopAt;
    return r;
}

Recording tuned (Recording r, int note, double lowHz, double highHz)
{
    r.note = note;
    r.lowHz = lowHz;
    r.highHz = highHz;
    return r;
}

std::vector<SampleItem> makeItems()
{
    using S = Sound;

    return {
        // Bank 0: the kit, from The Black Pearl, panned as the drummer hears it.
        // 16-bit stereo, 0.6 s to 2.4 s.
        hit (0, "00 Kick",          i16, 2, 44100, 0.8, junkFirst,   pearl ("Pearl Kick", 0.0)),
        hit (0, "01 Side Stick",    i16, 2, 44100, 0.6, samplerInfo, pearl ("Pearl Side Stick", 0.08)),
        hit (0, "02 Snare",         i16, 2, 44100, 1.0, xmpAfter,    pearl ("Pearl Snare", 0.08)),
        hit (0, "03 Rimshot",       i16, 2, 44100, 1.0, plain,       pearl ("Pearl Snare Rimshot", 0.08)),
        hit (0, "04 Clap",          i16, 2, 44100, 0.7, junkFirst,   pearl ("Hand Clap", 0.0)),
        hit (0, "05 Closed Hat",    i16, 2, 44100, 0.6, samplerInfo, pearl ("Sabian Hat Closed", -0.35)),
        hit (0, "06 Pedal Hat",     i16, 2, 44100, 0.6, xmpAfter,    pearl ("Sabian Hat Pedal", -0.35)),
        hit (0, "07 Half-Open Hat", i16, 2, 44100, 0.7, plain,       pearl ("Sabian Hat Semi-Open", -0.35)),
        hit (0, "08 Open Hat",      i16, 2, 44100, 1.1, junkFirst,   pearl ("Sabian Hat Open", -0.35)),
        hit (0, "09 Tom Low",       i16, 2, 44100, 2.0, samplerInfo, pearl ("Pearl Tom Floor", 0.4)),
        hit (0, "10 Tom Mid",       i16, 2, 44100, 2.0, xmpAfter,    pearl ("Pearl Tom 2", 0.15)),
        hit (0, "11 Tom High",      i16, 2, 44100, 2.0, plain,       pearl ("Pearl Tom 1", -0.1)),
        hit (0, "12 Crash",         i16, 2, 44100, 2.4, junkFirst,   pearl ("Sabian Crash", -0.45)),
        hit (0, "13 Ride",          i16, 2, 44100, 1.5, samplerInfo, pearl ("Paiste Ride", 0.45)),
        hit (0, "14 Ride Bell",     i16, 2, 44100, 1.5, xmpAfter,    pearl ("Paiste Bell", 0.45)),
        hit (0, "15 Splash",        i16, 2, 44100, 2.2, plain,       pearl ("Zildjian Splash", -0.2)),

        // Bank 1: hand percussion, from Gimme A Hand (and two hits of The Black Pearl);
        // the pitched ones tuned into D minor. Eight mono 16-bit (one at 22050 Hz), five
        // stereo 16-bit, three stereo 24-bit; 0.043 s to 2.0 s.
        hit (1, "00 Maraca",          i16, 1, 44100, 0.35,  lowerJunk, hand ("Maraca", 0.0)),
        hit (1, "01 Tambourine",      i16, 2, 44100, 0.6,   listAfter, hand ("Tambourine", 0.3)),
        hit (1, "02 Woodblock High",  i16, 1, 44100, 0.25,  listAfter, tuned (hand ("Woodblock Hi", 0.0), 86, 1050.0, 1300.0)),
        hit (1, "03 Woodblock Low",   i16, 1, 44100, 0.3,   lowerJunk, tuned (hand ("Woodblock Lo", 0.0), 82, 1050.0, 1300.0)),
        hit (1, "04 Clave",           i16, 1, 44100, 0.3,   plain,     tuned (hand ("Clave", 0.0), 94, 1700.0, 2100.0)),
        hit (1, "05 Kit Cowbell",     i24, 2, 44100, 0.6,   broadcast, damped (tuned (pearl ("Cowbell", 0.3), 69, 400.0, 520.0), 0.015, 0.06)),
        hit (1, "06 Cajon Slap",      i16, 2, 44100, 0.5,   listAfter, hand ("Cajon Slap", -0.1)),
        hit (1, "07 Cajon Thump",     i16, 2, 44100, 1.0,   lowerJunk, hand ("Cajon Thump", -0.1)),
        hit (1, "08 Bongo High",      i16, 1, 44100, 0.45,  listAfter, tuned (hand ("Bongo Hi", 0.0), 74, 520.0, 650.0)),
        hit (1, "09 Bongo Low",       i16, 1, 22050, 0.5,   halfRate,  tuned (hand ("Bongo Lo", 0.0), 70, 440.0, 540.0)),
        hit (1, "10 Stick Click",     i16, 1, 44100, 0.043, plain,     damped (pearl ("Pearl Side Stick", 0.0), 0.005)),
        hit (1, "11 Finger Snap",     i16, 2, 44100, 0.55,  xmpAfter,  hand ("Finger Snaps", 0.25)),
        hit (1, "12 Hand Clap",       i16, 1, 44100, 0.7,   lowerJunk, hand ("Hand Clap", 0.0)),
        hit (1, "13 Cowbell",         i24, 2, 44100, 2.0,   broadcast, tuned (hand ("Cowbell", -0.3), 70, 400.0, 520.0)),
        hit (1, "14 Waterglass Low",  i16, 2, 44100, 1.0,   listAfter, damped (tuned (hand ("WaterglassLo", -0.2), 84, 950.0, 1150.0), 0.05, 0.45)),
        hit (1, "15 Waterglass High", i24, 2, 44100, 0.9,   broadcast, damped (tuned (hand ("WaterglassHi", 0.2), 86, 1050.0, 1250.0), 0.05, 0.45)),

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
        { "buttons/cheer.wav", i16, 1, 44100, SampleSetPlan::cheerFrames, 16, cheerLayout, S::cheer, {}, cheerLoudness },

        // The loop: one bar, stereo 16-bit.
        { "longSlider/Funky Drummer Groove 97.5 BPM.wav", i16, 2, 44100, SampleSetPlan::loopFrames, 18,
          loopLayout, S::groove, {}, loopLoudness },
    };
}

//==============================================================================
Audio synthesise (const SampleItem& item, const DrumKits& kits, Random& random)
{
    const auto rate = (double) item.sampleRate;
    const auto frames = item.numFrames;

    switch (item.sound)
    {
        case Sound::recorded:      return RecordedHits::pad (kits, item.recording, rate, item.numChannels, frames);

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

        case Sound::groove:        return Groove::bar (kits, rate, frames, random);
        case Sound::cheer:         return Crowd::cheer (rate, frames, random);
    }

    return Audio (item.numChannels, frames, rate);
}

/** A synthesised sound made clean: no DC (a high-pass far below its lowest note), a
    fade-in of a fraction of a millisecond and what is left of its tail faded to
    silence at its end. */
void finish (Audio& audio)
{
    const auto rate = audio.getSampleRate();

    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        Biquad dcBlock (Biquad::Type::highPass, rate, 25.0, 0.7071);

        for (auto& v : audio[c])
            v = dcBlock.process (v);
    }

    audio.fadeEnds ((int) (0.0004 * rate), Dsp::finalFadeFrames (audio.getNumFrames(), rate));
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

Audio SampleSetPlan::render (const SampleItem& item, const DrumKits& kits)
{
    Random random (item.seed());
    auto audio = toChannels (synthesise (item, kits, random), item.numChannels);

    // Recorded hits come trimmed and faded; the loop joins its own start: no fades there.
    if (item.sound != Sound::recorded && item.sound != Sound::groove)
        finish (audio);

    const auto peak = audio.peak();

    if (peak > 0.0)
        audio.applyGain (std::min (Dsp::dbToGain (item.loudness - Measure::loudness (audio)),
                                   Dsp::dbToGain (peakCeilingDb) / peak));

    return audio;
}

} // namespace samplegen
