#include "Groove.h"

#include "Dsp.h"
#include "Measure.h"
#include "RecordedHits.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace samplegen
{

namespace
{
enum class Piece { kick, snare, closedHat, openHat };

struct Drum
{
    const char* instrument;     // in The Black Pearl's drumkit.xml
    double pan;                 // -1 left to +1 right, as the listener hears the kit
    double levelDb;             // loudness of a hit at the pads' velocity, LUFS
};

const Drum& drumFor (Piece piece)
{
    static const Drum kick { "Pearl Kick", 0.0, -14.0 }, snare { "Pearl Snare", 0.08, -15.0 },
                      closedHat { "Sabian Hat Closed", -0.35, -23.0 }, openHat { "Sabian Hat Open", -0.35, -24.0 };

    switch (piece)
    {
        case Piece::kick:       return kick;
        case Piece::snare:      return snare;
        case Piece::closedHat:  return closedHat;
        case Piece::openHat:    return openHat;
    }

    return kick;
}

struct Hit
{
    int step;           // sixteenth of the bar, 0 to 15
    Piece piece;
    double velocity;
};

// The groove. Kicks push against the beat, the snare lands on 2 and 4 with ghost
// notes around it, the hats run in sixteenths with the off-beats soft, and the
// last eighth opens the hat.
const std::vector<Hit> pattern {
    { 0, Piece::kick, 1.0 }, { 2, Piece::kick, 0.72 }, { 7, Piece::kick, 0.8 }, { 10, Piece::kick, 0.95 },

    { 4, Piece::snare, 1.0 }, { 12, Piece::snare, 1.0 },
    { 6, Piece::snare, 0.16 }, { 9, Piece::snare, 0.22 }, { 13, Piece::snare, 0.17 }, { 15, Piece::snare, 0.27 },

    { 0, Piece::closedHat, 0.85 }, { 1, Piece::closedHat, 0.32 }, { 2, Piece::closedHat, 0.62 },
    { 3, Piece::closedHat, 0.3 },  { 4, Piece::closedHat, 0.8 },  { 5, Piece::closedHat, 0.34 },
    { 6, Piece::closedHat, 0.6 },  { 7, Piece::closedHat, 0.38 }, { 8, Piece::closedHat, 0.85 },
    { 9, Piece::closedHat, 0.33 }, { 10, Piece::closedHat, 0.64 }, { 11, Piece::closedHat, 0.3 },
    { 12, Piece::closedHat, 0.8 }, { 13, Piece::closedHat, 0.36 },

    { 14, Piece::openHat, 0.7 },
};

// The off-beat sixteenths come late: the second sixteenth of each eighth sits at
// 60 % of the eighth instead of 50 %.
constexpr int swingFrames = Groove::sixteenth / 5;
} // namespace

Audio Groove::bar (const DrumKits& kits, double rate, int frames, Random& random)
{
    // Each drum levelled once, by its layer at the pads' velocity, so that the
    // kit's own dynamics between its layers stay as recorded.
    const auto gainOf = [&] (Piece piece)
    {
        const auto& drum = drumFor (piece);
        const auto reference = RecordedHits::trimmed (kits.layer ("pearl", drum.instrument, RecordedHits::padVelocity));
        return Dsp::dbToGain (drum.levelDb - Measure::loudness (reference));
    };

    const double gains[] = { gainOf (Piece::kick), gainOf (Piece::snare), gainOf (Piece::closedHat), gainOf (Piece::openHat) };

    // Three identical bars, of which the middle one is kept: it holds the tails of
    // the bar before it, exactly as every bar of the running loop does.
    Audio bus (2, 3 * frames, rate);

    for (auto& hit : pattern)
    {
        auto position = hit.step * sixteenth + (hit.step % 2 == 1 ? swingFrames : 0);

        // A drummer, not a grid: a millisecond or two either way, except the downbeat.
        if (! (hit.step == 0 && hit.piece == Piece::kick))
            position += (int) std::lround (random.range (-0.0015, 0.0015) * rate);

        const auto velocity = std::clamp (hit.velocity * random.range (0.95, 1.05), 0.05, 1.0);
        const auto& drum = drumFor (hit.piece);
        auto sound = RecordedHits::trimmed (kits.layer ("pearl", drum.instrument, velocity));

        // The open hat rings until the pedal closes it on the next downbeat.
        if (hit.piece == Piece::openHat)
        {
            const auto length = std::min (sound.getNumFrames(), frames - position + (int) (0.012 * rate));
            Audio choked (sound.getNumChannels(), length, rate);

            for (int c = 0; c < sound.getNumChannels(); ++c)
                std::copy (sound[c].begin(), sound[c].begin() + length, choked[c].begin());

            choked.fadeEnds (0, (int) (0.012 * rate));
            sound = choked;
        }

        const auto gain = gains[(int) hit.piece] * velocity;
        Audio placed (2, sound.getNumFrames(), rate);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < sound.getNumFrames(); ++i)
                placed[c][(size_t) i] = sound[0][(size_t) i] * gain * Dsp::panGain (drum.pan, c) * 1.41421356;

        for (int b = 0; b < 3; ++b)
            bus.mixIn (placed, b * frames + position);
    }

    Audio out (2, frames, rate);

    for (int c = 0; c < 2; ++c)
        std::copy (bus[c].begin() + frames, bus[c].begin() + 2 * frames, out[c].begin());

    return out;
}

} // namespace samplegen
