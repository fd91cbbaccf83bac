/*
 * Builds drum strokes sample by sample from decaying sines, mode banks, pulse oscillators and
 * filtered noise, and returns them as stereo buffers. strike picks a generator and its settings by
 * piece; the generators make their filters and phases afresh, so strokes share no state except the
 * Random passed in. Draws from it happen in a fixed order, and adding, removing or moving one
 * changes the noise of whatever follows. Velocity goes in ahead of the saturation in kicks,
 * snares, rimshot and toms, and scales the level directly in claps, hats and cymbals.
 */
#include "DrumKit.h"

#include "Biquad.h"
#include "Dsp.h"
#include "Membrane.h"
#include "ModeBank.h"
#include "Oscillator.h"

#include <array>
#include <cmath>

namespace samplegen
{

namespace
{
using Type = Biquad::Type;

//==============================================================================
struct KickSettings
{
    // sweep, hold and decay are times in seconds; click is a mix level and drive is handed to
    // Dsp::saturate.
    double startHz, endHz, sweep, hold, decay, click, drive;
};

/** A sine whose pitch falls fast from the beater's impact to the drum's note, a
    short second harmonic for punch and a filtered beater click. */
Audio kick (const KickSettings& k, double velocity, double rate, int frames, Random& random)
{
    Audio out (2, frames, rate);
    Biquad clickBand (Type::bandPass, rate, 3800.0, 0.8);
    Biquad clickLow (Type::lowPass, rate, 9000.0, 0.7);
    double phase = 0.0;

    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        // The pitch nears endHz exponentially: from 165 Hz towards 47 Hz with a sweep of 0.032 s,
        // it is about 90 Hz after 32 ms.
        const auto f = k.endHz + (k.startHz - k.endHz) * std::exp (-t / k.sweep);
        // The phase is summed step by step because f changes with each sample; computing it as f *
        // t would bend the pitch wrongly.
        phase += Dsp::twoPi * f / rate;

        // A 1.5 ms ramp avoids a click at the start, then the level stays at 1 until hold and
        // decays from there. The pieces join without a jump as long as hold is at least 0.0015 s.
        auto env = t < 0.0015 ? t / 0.0015 : (t < k.hold ? 1.0 : std::exp (-(t - k.hold) / k.decay));
        const auto body = std::sin (phase) * env + 0.18 * std::sin (2.0 * phase) * Dsp::decay (t, 0.025);
        const auto beater = clickLow.process (clickBand.process (random.bipolar())) * Dsp::decay (t, 0.0035) * 2.5
                          + 0.25 * std::sin (Dsp::twoPi * 1700.0 * t) * Dsp::decay (t, 0.005);

        // The body follows velocity fully, the beater only from half to full strength, so soft
        // strokes keep relatively more click.
        const auto x = Dsp::saturate (velocity * body + k.click * (0.5 + 0.5 * velocity) * beater, k.drive);
        out[0][(size_t) i] = x;
        out[1][(size_t) i] = x;
    }

    return out;
}

//==============================================================================
struct SnareSettings
{
    double bodyHz, bodyDecay, wireDecay, wireLevel, brightHz;
};

/** A tuned shell (two modes with a small pitch drop) and the rattle of the snare
    wires (noise shaped to the upper mids), slightly different in each ear. */
Audio snare (const SnareSettings& s, double velocity, double rate, int frames, Random& random)
{
    Audio out (2, frames, rate);
    // Each ear has its own filters, since running both noise signals through one would mix their
    // states.
    std::array<Biquad, 2> high { Biquad (Type::highPass, rate, 900.0, 0.7), Biquad (Type::highPass, rate, 900.0, 0.7) };
    std::array<Biquad, 2> presence { Biquad (Type::peak, rate, s.brightHz, 0.9, 5.0), Biquad (Type::peak, rate, s.brightHz, 0.9, 5.0) };
    std::array<Biquad, 2> top { Biquad (Type::lowPass, rate, 12000.0, 0.7), Biquad (Type::lowPass, rate, 12000.0, 0.7) };
    // At velocity 0.2 tone is 0.48: the shell is scaled by 0.48, but the wires below only by 0.6 +
    // 0.4 * 0.48 = 0.79.
    const auto tone = 0.35 + 0.65 * velocity;  // soft strokes are darker and mostly wire
    double p1 = 0.0, p2 = 0.0;

    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        // Both modes start 12 % sharp and settle with a 12 ms time constant. Sharing one factor
        // keeps their ratio at 1.78 throughout the bend.
        const auto drop = 1.0 + 0.12 * std::exp (-t / 0.012);
        p1 += Dsp::twoPi * s.bodyHz * drop / rate;
        p2 += Dsp::twoPi * s.bodyHz * 1.78 * drop / rate;
        const auto body = (std::sin (p1) * Dsp::attackDecay (t, 0.0008, s.bodyDecay)
                           + 0.5 * std::sin (p2) * Dsp::attackDecay (t, 0.0008, s.bodyDecay * 0.6)) * tone;

        // The second term is an 8 ms burst that wireLevel does not scale, so the initial snap
        // keeps its strength when the longer rattle is turned up or down.
        const auto wireEnv = Dsp::attackDecay (t, 0.0006, s.wireDecay) * s.wireLevel
                           + 0.7 * Dsp::decay (t, 0.008);
        const auto common = random.bipolar();

        for (size_t c = 0; c < 2; ++c)
        {
            // The shared part keeps the noise centred and the ear's own part widens it. Each frame
            // takes three draws: common, left, right.
            const auto n = 0.75 * common + 0.45 * random.bipolar();
            auto wires = top[c].process (presence[c].process (high[c].process (n)));
            wires *= wireEnv * (0.6 + 0.4 * tone);
            out[(int) c][(size_t) i] = Dsp::saturate (velocity * (0.9 * body + 0.8 * wires), 1.3);
        }
    }

    return out;
}

//==============================================================================
/** The stick hitting rim and head at once: a hard crack of high shell modes over a short body. */
Audio rimshot (double velocity, double rate, int frames, Random& random)
{
    Audio out (2, frames, rate);
    ModeBank shell (rate);
    shell.add (335.0, 0.035, 0.9);
    shell.add (1650.0, 0.030, 0.45, 0.3);
    shell.add (2410.0, 0.022, 0.35, 1.1);
    shell.add (3890.0, 0.015, 0.30, 2.0);
    shell.add (5720.0, 0.010, 0.20, 0.7);
    std::vector<double> modes ((size_t) frames, 0.0);
    // The modes go into a buffer first so that the loop can add the crack before both pass through
    // one saturation. Their frequencies and phases are fixed; only the crack's noise varies from
    // stroke to stroke.
    shell.render (modes, 0, 1.0, 0.0002);

    Biquad crackHigh (Type::highPass, rate, 2000.0, 0.7);

    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        const auto crack = crackHigh.process (random.bipolar()) * Dsp::decay (t, 0.006);
        const auto x = Dsp::saturate (velocity * (modes[(size_t) i] + 0.9 * crack), 1.5);
        out[0][(size_t) i] = x;
        out[1][(size_t) i] = x;
    }

    return out;
}

//==============================================================================
/** A few hands clapping nearly together: four bursts of band-limited noise, a
    little differently timed in each ear, then the diffuse tail of the clap. */
Audio clap (double velocity, double rate, int frames, Random& random)
{
    Audio out (2, frames, rate);
    // The ears are rendered one after the other, so the noise they share has to be drawn in full
    // beforehand.
    std::vector<double> common ((size_t) frames);

    for (auto& n : common)
        n = random.bipolar();

    for (int c = 0; c < 2; ++c)
    {
        Biquad band (Type::bandPass, rate, 1150.0, 0.9);
        Biquad high (Type::highPass, rate, 550.0, 0.7);
        Biquad air (Type::peak, rate, 3200.0, 1.0, 3.0);
        std::array<double, 4> onsets { 0.0, 0.0085, 0.0185, 0.0275 };

        // The first burst stays at zero so that the clap starts with the buffer. The others move
        // by at most 0.6 ms against gaps of 8.5 ms or more, so their order cannot change.
        for (size_t b = 1; b < onsets.size(); ++b)
            onsets[b] += random.range (-0.0006, 0.0006);

        for (int i = 0; i < frames; ++i)
        {
            const auto t = i / rate;
            double env = 0.0;

            // Taking the maximum rather than the sum keeps overlapping bursts from piling up. The
            // peak factors rise from 0.80 to 0.95 over the four bursts.
            for (size_t b = 0; b < onsets.size(); ++b)
                env = std::max (env, (0.8 + 0.05 * (double) b) * Dsp::attackDecay (t - onsets[b], 0.0004, 0.0032));

            // The tail starts with the last burst and takes over once that burst, with its much
            // shorter decay, has dropped below it.
            env = std::max (env, 0.85 * Dsp::attackDecay (t - onsets[3], 0.001, 0.105));
            const auto n = 0.85 * common[(size_t) i] + 0.5 * random.bipolar();
            out[c][(size_t) i] = velocity * 2.2 * air.process (high.process (band.process (n))) * env;
        }
    }

    return out;
}

//==============================================================================
enum class HatKind { closed, pedal, open };

/** Six detuned pulse oscillators summed into a metallic cluster, band-passed
    high, with bright noise; the envelope makes it closed, pedalled or open. The
    metal is the same in both ears, the sizzle a little different. */
Audio hat (HatKind kind, double velocity, double rate, int frames, Random& random)
{
    // No frequency here is a whole multiple of another, so the cluster does not fuse into a single
    // harmonic note.
    static constexpr std::array<double, 6> metalHz { 317.0, 443.0, 559.0, 703.0, 877.0, 1093.0 };
    Audio out (2, frames, rate);

    std::vector<Oscillator> oscillators;

    for (size_t o = 0; o < metalHz.size(); ++o)
        oscillators.emplace_back (rate, random.uniform());

    // The pedal hat's metal is centred lower than that of the other two kinds, which gives it a
    // duller sound.
    Biquad metalBand (Type::bandPass, rate, kind == HatKind::pedal ? 7000.0 : 9200.0, 1.1);
    Biquad metalHigh (Type::highPass, rate, 6200.0, 0.7);
    Biquad chick (Type::bandPass, rate, 2600.0, 1.5);
    std::array<Biquad, 2> noiseHigh { Biquad (Type::highPass, rate, 7000.0, 0.7), Biquad (Type::highPass, rate, 7000.0, 0.7) };

    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        double metal = 0.0;

        for (size_t o = 0; o < oscillators.size(); ++o)
            metal += oscillators[o].pulse (metalHz[o]);

        // Dividing by the number of oscillators keeps the sum within the range of a single pulse;
        // the 6.0 must follow the size of metalHz.
        metal = metalHigh.process (metalBand.process (metal / 6.0));
        const auto common = random.bipolar();

        double env = 0.0;
        // Only the pedal kind sets this. It is added after the envelope and the 1.6 gain, because
        // it carries an envelope of its own.
        double extra = 0.0;

        switch (kind)
        {
            case HatKind::closed:
                env = Dsp::attackDecay (t, 0.0003, 0.032) + 0.08 * Dsp::decay (t, 0.09);
                break;
            case HatKind::pedal:
                env = Dsp::attackDecay (t, 0.0015, 0.024);
                // The chick reuses the common noise instead of drawing more, so all three kinds
                // take the same number of values from random.
                extra = 0.5 * chick.process (common) * Dsp::attackDecay (t, 0.001, 0.012);
                break;
            case HatKind::open:
                // A quick tick and a slower, long ring, weighted 0.25 and 0.75 so that the weights
                // add up to 1.
                env = 0.25 * Dsp::attackDecay (t, 0.0003, 0.018) + 0.75 * Dsp::attackDecay (t, 0.002, 0.33);
                break;
        }

        for (size_t c = 0; c < 2; ++c)
        {
            const auto noise = noiseHigh[c].process (0.8 * common + 0.55 * random.bipolar());
            out[(int) c][(size_t) i] = velocity * (1.6 * (0.65 * metal + 0.55 * noise) * env + extra);
        }
    }

    return out;
}

//==============================================================================
/** A tom: a membrane's modes (ratios of a circular drum head) with the pitch
    bend of a struck head, and the stick's contact. */
Audio tom (double baseHz, double decay, double velocity, double rate, int frames, Random& random)
{
    // Only the base frequency and the decay differ between the toms; the mode table and the other
    // head settings are common to them.
    Membrane head ({ { 1.00, 1.00, 1.00 }, { 1.59, 0.32, 0.45 }, { 2.14, 0.18, 0.30 }, { 2.65, 0.09, 0.22 } },
                   { baseHz, decay, 0.32, 0.045, 0.001 }, rate);

    Audio out (2, frames, rate);
    Biquad stickLow (Type::lowPass, rate, 3500.0, 0.7);

    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        const auto body = head.next (t);
        // The stick noise does not depend on baseHz, so the contact sounds alike on drums of any
        // size.
        const auto stick = stickLow.process (random.bipolar()) * Dsp::decay (t, 0.005);
        const auto x = Dsp::saturate (velocity * (body + 0.6 * stick), 1.4);
        out[0][(size_t) i] = x;
        out[1][(size_t) i] = x;
    }

    return out;
}

//==============================================================================
struct CymbalSettings
{
    // Count for each ear, not for both together.
    int partials;
    double lowHz, highHz;     // range of the partials
    double tauLow, tauHigh;   // decay of the lowest and the highest partial
    double washTau;           // decay of the noise wash
    double washLevel;
    // Zero leaves the stick's note out altogether.
    double pingLevel;         // the stick's defined note (ride)
};

/** A cymbal: a dense cloud of inharmonic partials, different in each ear, whose
    highs fade first, over a bright noise wash and the stick's impact. */
Audio cymbal (const CymbalSettings& s, double velocity, double rate, int frames, Random& random)
{
    Audio out (2, frames, rate);
    // Forked once, outside the loop, so that both ears can start from the same generator state.
    Random shared = random.fork();

    for (int c = 0; c < 2; ++c)
    {
        ModeBank partials (rate);
        Random own = random.fork();
        // Copying restarts the shared sequence for each ear. A reference would let the right ear
        // carry on where the left one stopped, and the shared partials would no longer match.
        Random common = shared;  // both ears share half of the partials

        for (int p = 0; p < s.partials; ++p)
        {
            // Even partials match in both ears and odd ones differ: with 160 partials, 80 are
            // shared. Both branches take four draws per partial, which keeps the common sequence
            // in step.
            auto& r = (p % 2 == 0) ? common : own;
            const auto position = r.uniform();
            // Spreads the partials evenly by pitch rather than by hertz: for 650 to 13000 Hz,
            // position 0.5 gives about 2907 Hz.
            const auto f = s.lowHz * std::pow (s.highHz / s.lowHz, position);
            // The same position sets the decay, so higher partials tend to die sooner. With 0.75
            // and 0.35 s, position 0.5 gives 0.55 s, spread by the draw to between 0.385 and 0.715
            // s.
            const auto tau = (s.tauLow + (s.tauHigh - s.tauLow) * position) * r.range (0.7, 1.3);
            // One draw per statement: the order in which a call's arguments are evaluated
            // differs between compilers, and the set must come out the same from all.
            const auto level = r.range (0.3, 1.0) / std::sqrt ((double) s.partials);
            const auto phase = r.range (0.0, Dsp::twoPi);
            // The level was divided by the root of the count because partials with random phases
            // add up in power; a cymbal of 160 partials is then not far louder than one of 40.
            partials.add (f, tau, level, phase);
        }

        // Fixed frequencies and phases put the ping identically into both ears, so it stands in
        // the centre of the wide cloud.
        if (s.pingLevel > 0.0)
        {
            partials.add (2930.0, 0.22, s.pingLevel * 0.30, 0.2);
            partials.add (4120.0, 0.16, s.pingLevel * 0.22, 1.3);
            partials.add (5380.0, 0.12, s.pingLevel * 0.16, 2.9);
        }

        std::vector<double> metal ((size_t) frames, 0.0);
        partials.render (metal, 0, 1.0, 0.0008);

        Biquad washHigh (Type::highPass, rate, 3200.0, 0.7);
        Biquad washTop (Type::lowPass, rate, 15000.0, 0.7);
        Biquad impact (Type::bandPass, rate, 5000.0, 0.8);

        for (int i = 0; i < frames; ++i)
        {
            const auto t = i / rate;
            // One noise value feeds both the wash and the impact. The draws run on from the left
            // ear to the right, so the ears get different noise.
            const auto n = random.bipolar();
            const auto wash = washTop.process (washHigh.process (n))
                            * (s.washLevel * Dsp::attackDecay (t, 0.004, s.washTau) + 0.4 * Dsp::decay (t, 0.05));
            const auto hit = impact.process (n) * Dsp::decay (t, 0.006);
            out[c][(size_t) i] = velocity * (metal[(size_t) i] + wash + 0.8 * hit);
        }
    }

    return out;
}

/** The bell of the ride: few strong, long partials and a clear stroke. */
Audio rideBell (double velocity, double rate, int frames, Random& random)
{
    // Each row holds frequency in hertz, decay in seconds and level, in the order in which
    // modes.add takes them.
    static constexpr std::array<std::array<double, 3>, 6> bell { {
        { 782.0, 1.1, 0.9 }, { 1531.0, 0.95, 0.7 }, { 2287.0, 0.8, 0.55 },
        { 3046.0, 0.6, 0.35 }, { 4418.0, 0.45, 0.25 }, { 5861.0, 0.35, 0.15 } } };

    // A thin bed of 40 partials with no ping, struck at 0.45 of the velocity so that the bell
    // stays in front.
    CymbalSettings wash { 40, 2500.0, 12000.0, 0.9, 0.45, 0.5, 0.08, 0.0 };
    auto out = cymbal (wash, 0.45 * velocity, rate, frames, random);

    for (int c = 0; c < 2; ++c)
    {
        ModeBank modes (rate);

        // The right ear is tuned 0.15 % higher, so the 782 Hz partial sits about 1.2 Hz apart
        // between the ears and drifts slowly in the stereo image.
        for (auto& b : bell)
            modes.add (b[0] * (c == 0 ? 1.0 : 1.0015), b[1], b[2] * 0.5, random.range (0.0, 1.0));

        modes.render (out[c], 0, velocity, 0.0004);
    }

    // This has to come last, as it needs both channels complete with wash and bell.
    out.crossfeed (0.4);
    return out;
}
} // namespace

//==============================================================================
Audio DrumKit::strike (Piece piece, double velocity, double rate, int frames, Random& random)
{
    // The braced lists fill the settings structs by position, so inserting or reordering a field
    // there shifts the meaning of these numbers without an error as long as the types still fit.
    switch (piece)
    {
        case Piece::kick:        return kick ({ 165.0, 47.0, 0.032, 0.012, 0.34, 0.45, 1.7 }, velocity, rate, frames, random);
        case Piece::kickTight:   return kick ({ 230.0, 57.0, 0.018, 0.006, 0.17, 0.75, 2.1 }, velocity, rate, frames, random);
        case Piece::snare:       return snare ({ 186.0, 0.085, 0.17, 0.9, 4800.0 }, velocity, rate, frames, random);
        case Piece::snareBright: return snare ({ 228.0, 0.06, 0.21, 1.1, 6800.0 }, velocity, rate, frames, random);
        case Piece::rimshot:     return rimshot (velocity, rate, frames, random);
        case Piece::clap:        return clap (velocity, rate, frames, random);
        case Piece::closedHat:   return hat (HatKind::closed, velocity, rate, frames, random);
        case Piece::pedalHat:    return hat (HatKind::pedal, velocity, rate, frames, random);
        case Piece::openHat:     return hat (HatKind::open, velocity, rate, frames, random);
        case Piece::tomLow:      return tom (98.0, 0.34, velocity, rate, frames, random);
        case Piece::tomMid:      return tom (131.0, 0.27, velocity, rate, frames, random);
        case Piece::tomHigh:     return tom (175.0, 0.21, velocity, rate, frames, random);
        case Piece::crash:       return cymbal ({ 160, 650.0, 13000.0, 0.75, 0.35, 0.55, 0.8, 0.0 }, velocity, rate, frames, random);
        case Piece::ride:        return cymbal ({ 70, 900.0, 11000.0, 1.1, 0.55, 0.45, 0.15, 1.0 }, velocity, rate, frames, random);
        case Piece::rideBell:    return rideBell (velocity, rate, frames, random);
        case Piece::splash:      return cymbal ({ 120, 1000.0, 15000.0, 0.42, 0.2, 0.3, 0.8, 0.0 }, velocity, rate, frames, random);
    }

    // Every enumerator returns above, so only a value cast from outside the enum gets here; it
    // still yields a stereo buffer of the requested length.
    return Audio (2, frames, rate);
}

// Only reports the amount. strike neither reads nor applies it, so the caller has to add the room
// itself.
double DrumKit::roomSend (Piece piece)
{
    switch (piece)
    {
        case Piece::kick:
        case Piece::kickTight:   return 0.10;
        case Piece::snare:
        case Piece::snareBright:
        case Piece::rimshot:     return 0.26;
        case Piece::clap:        return 0.30;
        case Piece::closedHat:
        case Piece::pedalHat:
        case Piece::openHat:     return 0.12;
        case Piece::tomLow:
        case Piece::tomMid:
        case Piece::tomHigh:     return 0.22;
        case Piece::crash:
        case Piece::ride:
        case Piece::rideBell:
        case Piece::splash:      return 0.14;
    }

    return 0.0;
}

} // namespace samplegen
