#include "Percussion.h"

#include "Biquad.h"
#include "Dsp.h"
#include "Membrane.h"
#include "ModeBank.h"
#include "Room.h"

#include <array>
#include <cmath>

namespace samplegen
{

namespace
{
using Type = Biquad::Type;

/** Adds a grain of filtered noise (a bead, a jingle's rattle, a ridge of a scraper). */
void addGrain (std::vector<double>& out, int start, int length, double level, Biquad filter, Random& random)
{
    for (int i = 0; i < length && start + i < (int) out.size(); ++i)
    {
        if (start + i < 0)
            continue;

        const auto t = (double) i / length;
        const auto env = std::sin (Dsp::pi * std::min (1.0, t * 4.0)) * std::pow (1.0 - t, 2.0);
        out[(size_t) (start + i)] += level * env * filter.process (random.bipolar());
    }
}

/** Beads in a shaker or a cabasa: grains whose density follows `shape` (0..1 over the sound). */
std::vector<double> beads (double rate, int frames, double centreHz, double q, double activeSeconds,
                           double density, double grainSeconds, Random& random, bool rising)
{
    std::vector<double> out ((size_t) frames, 0.0);
    const auto active = std::min (frames, (int) (activeSeconds * rate));
    const auto grainLength = std::max (8, (int) (grainSeconds * rate));

    for (int i = 0; i < active; i += std::max (1, (int) (rate / density)))
    {
        const auto t = (double) i / active;
        // A shake swells fast and settles; a cabasa turn swells over its length.
        const auto shape = rising ? std::sin (Dsp::pi * std::pow (t, 0.7)) : std::pow (std::sin (Dsp::pi * std::min (1.0, t * 1.6)), 0.8) * (1.0 - 0.6 * t);

        if (random.uniform() < 0.8)
        {
            const auto jitter = (int) (random.range (0.0, 1.0) * rate / density);
            Biquad filter (Type::bandPass, rate, centreHz * random.range (0.85, 1.15), q);
            addGrain (out, i + jitter, grainLength, shape * random.range (0.4, 1.0), filter, random);
        }
    }

    Biquad high (Type::highPass, rate, 2500.0, 0.7);

    for (auto& v : out)
        v = high.process (v);

    return out;
}

/** A struck body: modes given as (ratio, decay, level) of a base frequency, with a
    short filtered noise contact. */
std::vector<double> struck (double rate, int frames, double baseHz, const std::vector<std::array<double, 3>>& modes,
                            double contactLevel, double contactHz, double attack, Random& random)
{
    std::vector<double> out ((size_t) frames, 0.0);
    ModeBank bank (rate);

    for (auto& m : modes)
        bank.add (baseHz * m[0], m[1], m[2], random.range (0.0, 0.3));

    bank.render (out, 0, 1.0, attack);
    Biquad contact (Type::bandPass, rate, contactHz, 0.8);

    for (int i = 0; i < std::min (frames, (int) (0.02 * rate)); ++i)
        out[(size_t) i] += contactLevel * contact.process (random.bipolar()) * Dsp::decay (i / rate, 0.002);

    return out;
}

/** A hand drum: membrane modes with the pitch bend of the struck head, and the slap. */
std::vector<double> skin (double rate, int frames, double baseHz, double decay, double slap, Random& random)
{
    Membrane head ({ { 1.00, 1.00, 1.00 }, { 1.59, 0.45, 0.55 }, { 2.14, 0.30, 0.40 }, { 2.30, 0.25, 0.35 }, { 2.65, 0.15, 0.25 } },
                   { baseHz, decay, 0.06, 0.03, 0.0008 }, rate);

    std::vector<double> out ((size_t) frames, 0.0);
    Biquad slapBand (Type::bandPass, rate, 2200.0, 0.7);
    Biquad slapHigh (Type::highPass, rate, 700.0, 0.7);

    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        const auto body = head.next (t);
        const auto hand = slapHigh.process (slapBand.process (random.bipolar())) * Dsp::decay (t, 0.012);
        out[(size_t) i] = Dsp::saturate (body + slap * hand, 1.2);
    }

    return out;
}

/** A tambourine: a soft skin tap and clusters of jingles, each jingle pair a few
    high metal partials shaken a little apart in time. */
std::vector<double> jingles (double rate, int frames, Random& random)
{
    std::vector<double> out ((size_t) frames, 0.0);
    Random jingleSet = random.fork();

    for (int j = 0; j < 14; ++j)
    {
        ModeBank jingle (rate);
        const auto base = jingleSet.range (4800.0, 6800.0);

        for (auto ratio : { 1.0, 1.37, 1.81, 2.23 })
        {
            // One draw per statement, so that every compiler draws in the same order.
            const auto f = base * ratio * random.range (0.98, 1.02);
            const auto tau = random.range (0.06, 0.14);
            const auto level = random.range (0.3, 1.0);
            const auto phase = random.range (0.0, 6.0);
            jingle.add (f, tau, level, phase);
        }

        // The jingles hit on the stroke and rattle for a while after it.
        const auto hits = 2 + (int) (random.uniform() * 3.0);

        for (int h = 0; h < hits; ++h)
        {
            const auto at = h == 0 ? random.range (0.0, 0.004) : random.range (0.01, 0.16) * (1.0 + h * 0.3);
            jingle.render (out, (int) (at * rate), 0.09 * std::exp (-at / 0.08), 0.0002);
        }
    }

    Biquad rattle (Type::highPass, rate, 5000.0, 0.7);

    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        out[(size_t) i] += 0.25 * rattle.process (random.bipolar()) * Dsp::attackDecay (t, 0.002, 0.07);
    }

    return out;
}

/** A guiro: a stick drawn over ridges, each ridge a tick of the hollow gourd, faster
    as the stroke speeds up. */
std::vector<double> guiro (double rate, int frames, Random& random)
{
    std::vector<double> out ((size_t) frames, 0.0);
    ModeBank gourd (rate);
    gourd.add (1180.0, 0.012, 1.0);
    gourd.add (2650.0, 0.008, 0.6, 0.5);
    gourd.add (4100.0, 0.006, 0.4, 1.2);

    const auto stroke = 0.36;
    const auto ridges = 22;

    for (int r = 0; r < ridges; ++r)
    {
        const auto x = (double) r / ridges;
        const auto at = stroke * std::pow (x, 0.85) + random.range (-0.002, 0.002);
        const auto level = std::sin (Dsp::pi * std::min (1.0, x * 1.2 + 0.1)) * random.range (0.6, 1.0);
        gourd.render (out, std::max (0, (int) (at * rate)), 0.35 * level, 0.0004);
        Biquad scrape (Type::bandPass, rate, 3200.0, 1.2);
        addGrain (out, (int) (at * rate), (int) (0.004 * rate), 0.3 * level, scrape, random);
    }

    return out;
}

/** Stereo from mono: the same sound a little apart in each ear (a fraction of a
    millisecond and a slightly different tone), as a pair of microphones hears it. */
Audio spread (const std::vector<double>& mono, double rate, int channels, double width)
{
    Audio out (channels, (int) mono.size(), rate);

    if (channels == 1)
    {
        out[0] = mono;
        return out;
    }

    const auto lag = (size_t) (0.0004 * rate);
    Biquad shade (Type::highShelf, rate, 4000.0, 0.7, -2.0);

    for (size_t i = 0; i < mono.size(); ++i)
    {
        const auto late = i >= lag ? mono[i - lag] : 0.0;
        out[0][i] = mono[i];
        out[1][i] = shade.process ((1.0 - 0.5 * width) * mono[i] + 0.5 * width * late);
    }

    return out;
}
} // namespace

//==============================================================================
Audio Percussion::strike (Piece piece, double rate, int frames, int channels, Random& random)
{
    std::vector<double> mono;
    double room = 0.15;
    double width = 1.0;

    switch (piece)
    {
        case Piece::shaker:
            mono = beads (rate, frames, 7500.0, 1.4, 0.16, 2200.0, 0.0025, random, false);
            break;

        case Piece::cabasa:
            mono = beads (rate, frames, 8800.0, 1.0, 0.28, 3000.0, 0.0018, random, true);
            break;

        case Piece::tambourine:
        {
            mono = jingles (rate, frames, random);
            auto tap = struck (rate, frames, 310.0, { { 1.0, 0.05, 0.35 }, { 1.6, 0.03, 0.15 } }, 0.2, 1500.0, 0.0005, random);

            for (size_t i = 0; i < mono.size(); ++i)
                mono[i] += tap[i];

            room = 0.2;
            break;
        }

        case Piece::woodblockHigh:
            mono = struck (rate, frames, 1245.0, { { 1.0, 0.045, 1.0 }, { 2.43, 0.02, 0.35 }, { 3.9, 0.01, 0.15 } }, 0.3, 3000.0, 0.0002, random);
            break;

        case Piece::woodblockLow:
            mono = struck (rate, frames, 880.0, { { 1.0, 0.055, 1.0 }, { 2.43, 0.025, 0.35 }, { 3.9, 0.012, 0.15 } }, 0.3, 2500.0, 0.0002, random);
            break;

        case Piece::clave:
            mono = struck (rate, frames, 2490.0, { { 1.0, 0.075, 1.0 }, { 2.56, 0.02, 0.12 } }, 0.15, 4000.0, 0.0001, random);
            break;

        case Piece::cowbell:
        {
            // Two detuned plates of a bell tuned to D and A, clipped a little as the metal is.
            mono = struck (rate, frames, 587.3, { { 1.0, 0.16, 1.0 }, { 1.498, 0.12, 0.8 }, { 2.52, 0.05, 0.35 }, { 3.11, 0.035, 0.25 }, { 4.37, 0.02, 0.15 } },
                           0.3, 2500.0, 0.0002, random);
            Biquad body (Type::bandPass, rate, 1100.0, 0.6);

            for (auto& v : mono)
                v = Dsp::saturate (0.6 * v + 0.6 * body.process (v), 1.8);

            room = 0.18;
            break;
        }

        case Piece::congaHigh:  mono = skin (rate, frames, 330.0, 0.16, 0.55, random); room = 0.18; break;
        case Piece::congaLow:   mono = skin (rate, frames, 220.0, 0.22, 0.45, random); room = 0.18; break;
        case Piece::bongoHigh:  mono = skin (rate, frames, 587.0, 0.09, 0.5, random); break;
        case Piece::bongoLow:   mono = skin (rate, frames, 392.0, 0.11, 0.5, random); break;
        case Piece::timbale:
        {
            mono = skin (rate, frames, 440.0, 0.2, 0.7, random);
            // The steel shell rings on above the head.
            ModeBank shell (rate);
            shell.add (3520.0, 0.35, 0.08);
            shell.add (4870.0, 0.25, 0.05, 1.0);
            shell.add (6120.0, 0.18, 0.04, 2.0);
            shell.render (mono, 0, 1.0);
            room = 0.22;
            break;
        }

        case Piece::click:
            mono = struck (rate, frames, 3100.0, { { 1.0, 0.004, 1.0 }, { 0.39, 0.006, 0.5 } }, 0.4, 5000.0, 0.0001, random);
            room = 0.0;
            break;

        case Piece::guiro:
            mono = guiro (rate, frames, random);
            width = 0.8;
            break;

        case Piece::triangle:
        {
            // A bent steel bar: inharmonic partials that ring for seconds, beating slowly.
            mono = struck (rate, frames, 1174.7, { { 1.0, 1.1, 1.0 }, { 2.76, 0.9, 0.6 }, { 2.765, 0.9, 0.5 }, { 5.40, 0.6, 0.4 }, { 8.93, 0.35, 0.25 } },
                           0.1, 6000.0, 0.0001, random);
            room = 0.2;
            width = 0.6;
            break;
        }

        case Piece::agogo:
            mono = struck (rate, frames, 880.0, { { 1.0, 0.3, 1.0 }, { 2.41, 0.16, 0.45 }, { 4.31, 0.09, 0.25 }, { 6.0, 0.05, 0.1 } }, 0.2, 3000.0, 0.0002, random);
            room = 0.18;
            break;
    }

    auto out = spread (mono, rate, channels, width);

    if (room > 0.0)
        Room::apply (out, Room::Settings { 0.8, 0.45, 7000.0, 0.6, 0.35 }, room);

    return out;
}

} // namespace samplegen
