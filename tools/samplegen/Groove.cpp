#include "Groove.h"

#include "Dsp.h"
#include "DrumKit.h"
#include "Room.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace samplegen
{

namespace
{
using Piece = DrumKit::Piece;

struct Hit
{
    int step;           // sixteenth of the bar, 0 to 15
    Piece piece;
    double velocity;
    double pan;         // -1 left to +1 right, as the listener hears the kit
};

// The groove. Kicks push against the beat, the snare lands on 2 and 4 with ghost
// notes around it, the hats run in sixteenths with the off-beats soft, and the
// last eighth opens the hat.
const std::vector<Hit> pattern {
    { 0, Piece::kick, 1.0, 0.0 }, { 2, Piece::kick, 0.72, 0.0 }, { 7, Piece::kick, 0.8, 0.0 }, { 10, Piece::kick, 0.95, 0.0 },

    { 4, Piece::snare, 1.0, 0.08 }, { 12, Piece::snare, 1.0, 0.08 },
    { 6, Piece::snare, 0.16, 0.08 }, { 9, Piece::snare, 0.22, 0.08 }, { 13, Piece::snare, 0.17, 0.08 }, { 15, Piece::snare, 0.27, 0.08 },

    { 0, Piece::closedHat, 0.85, -0.35 }, { 1, Piece::closedHat, 0.32, -0.35 }, { 2, Piece::closedHat, 0.62, -0.35 },
    { 3, Piece::closedHat, 0.3, -0.35 },  { 4, Piece::closedHat, 0.8, -0.35 },  { 5, Piece::closedHat, 0.34, -0.35 },
    { 6, Piece::closedHat, 0.6, -0.35 },  { 7, Piece::closedHat, 0.38, -0.35 }, { 8, Piece::closedHat, 0.85, -0.35 },
    { 9, Piece::closedHat, 0.33, -0.35 }, { 10, Piece::closedHat, 0.64, -0.35 }, { 11, Piece::closedHat, 0.3, -0.35 },
    { 12, Piece::closedHat, 0.8, -0.35 }, { 13, Piece::closedHat, 0.36, -0.35 },

    { 14, Piece::openHat, 0.7, -0.35 },
};

// The off-beat sixteenths come late: the second sixteenth of each eighth sits at
// 60 % of the eighth instead of 50 %.
constexpr int swingFrames = Groove::sixteenth / 5;

double lengthOf (Piece piece)
{
    switch (piece)
    {
        case Piece::kick:       return 0.7;
        case Piece::snare:      return 0.6;
        case Piece::closedHat:  return 0.25;
        default:                return 0.6;
    }
}
} // namespace

Audio Groove::bar (double rate, int frames, Random& random)
{
    // Three identical bars, of which the middle one is kept: it holds the tails of
    // the bar before it, exactly as every bar of the running loop does.
    Audio bus (2, 3 * frames, rate);

    for (auto& hit : pattern)
    {
        auto position = hit.step * sixteenth + (hit.step % 2 == 1 ? swingFrames : 0);

        // A drummer, not a grid: a millisecond or two either way, except the downbeat.
        if (! (hit.step == 0 && hit.piece == Piece::kick))
            position += (int) std::lround (random.range (-0.0015, 0.0015) * rate);

        auto length = (int) (lengthOf (hit.piece) * rate);

        // The open hat rings until the pedal closes it on the next downbeat.
        if (hit.piece == Piece::openHat)
            length = frames - position + (int) (0.012 * rate);

        const auto velocity = std::clamp (hit.velocity * random.range (0.95, 1.05), 0.05, 1.0);
        auto sound = DrumKit::strike (hit.piece, velocity, rate, length, random);
        sound.fadeEnds (0, (int) (0.012 * rate));

        for (int c = 0; c < 2; ++c)
            for (auto& v : sound[c])
                v *= Dsp::panGain (hit.pan, c) * 1.41421356;

        for (int b = 0; b < 3; ++b)
            bus.mixIn (sound, b * frames + position);
    }

    Room::apply (bus, Room::Settings { 1.0, 0.45, 6000.0, 0.6, 0.4 }, 0.16);

    Audio out (2, frames, rate);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            out[c][(size_t) i] = Dsp::saturate (bus[c][(size_t) (frames + i)] * 0.8, 1.3);

    return out;
}

} // namespace samplegen
