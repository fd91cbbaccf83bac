/*
 * Synthesises the pitched sounds of the set, from basses and plucks to chords and textures. A
 * method turns note numbers into frequencies, fills a stereo buffer of the requested length, and
 * finishes by adding a room, or in subBass by ending the buffer directly. The stab, the chord pad
 * and the brass share one detuned-saw engine and differ in the curves they hand to it; the others
 * build their tone from partials, filtered noise, frequency modulation or formant voices.
 * Single-note sounds take the first note of the list, so it must not be empty. Random numbers come
 * from the caller's generator, so changing the order of draws changes the sound.
 */
#include "TonalHits.h"

#include "Biquad.h"
#include "Dsp.h"
#include "FormantVoice.h"
#include "ModeBank.h"
#include "Oscillator.h"
#include "Room.h"
#include "Svf.h"

#include <array>
#include <cmath>
#include <functional>

namespace samplegen
{

namespace
{
using Type = Biquad::Type;

// Turns cents into a frequency ratio: 1200 gives 2, 100 gives about 1.0595, and negative values
// give ratios below 1.
double cents (double c)     { return std::pow (2.0, c / 1200.0); }

/** A bank of detuned sawtooth voices per note through one sweeping low-pass per
    ear: the synth stabs, pads and brass. */
struct SawChord
{
    // Offset of the outer saws from the middle one: 9 puts them 9 cents below and 9 above, 18
    // apart, before the random drift.
    double detuneCents;                     // spread of the three saws of each note
    std::function<double (double)> cutoff;  // Hz at time t
    // Resonance of the first filter stage; the second stage stays at 0.7.
    double q;
    std::function<double (double)> level;   // amplitude envelope
    // May be left empty for a steady pitch; cutoff and level must be set, as they are called for
    // each sample.
    std::function<double (double)> bend;    // pitch ratio at time t
    double drive;
};

// Sums the saws of the whole chord into two channels and filters, shapes and saturates each.
// `notes` must hold at least one note, as the level is divided by the square root of the voice
// count: three notes make nine voices and a factor of 1/3.
Audio sawChord (const TonalHits::Notes& notes, const SawChord& s, double rate, int frames, Random& random)
{
    // Three saws per note: the middle one in both ears, the detuned pair one to each side.
    struct Voice { Oscillator osc; double hz, left, right; };
    std::vector<Voice> voices;

    for (auto n : notes)
    {
        for (int k = -1; k <= 1; ++k)
        {
            // The random drift of up to 1.5 cents is drawn per voice, so the pairs of different
            // notes do not beat at matching rates.
            const auto hz = Dsp::noteHz (n) * cents (s.detuneCents * k + random.range (-1.5, 1.5));
            const auto side = 0.3 * k;
            voices.push_back ({ Oscillator (rate, random.uniform()), hz, Dsp::panGain (side, 0), Dsp::panGain (side, 1) });
        }
    }

    Audio out (2, frames, rate);
    // Separate filters per ear, because a filter carries the state of its own signal from sample
    // to sample.
    std::array<Svf, 2> filter { Svf (rate), Svf (rate) }, filter2 { Svf (rate), Svf (rate) };
    const auto norm = 1.0 / std::sqrt ((double) voices.size());

    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        const auto bend = s.bend ? s.bend (t) : 1.0;
        double left = 0.0, right = 0.0;

        for (auto& v : voices)
        {
            const auto x = v.osc.saw (v.hz * bend);
            left += x * v.left;
            right += x * v.right;
        }

        const auto fc = s.cutoff (t);
        const auto level = s.level (t);
        const double in[2] = { left * norm, right * norm };

        for (size_t c = 0; c < 2; ++c)
        {
            // The cutoff moves, so the coefficients are renewed before each sample is processed.
            // The two low-pass stages in series make a slope of 24 dB per octave, twice that of
            // one.
            filter[c].set (fc, s.q);
            filter2[c].set (fc, 0.7);
            const auto y = filter2[c].process (filter[c].process (in[c]).low).low;
            // The envelope is applied before the saturation, so the drive works on the note's
            // changing level rather than on a constant one.
            out[(int) c][(size_t) i] = Dsp::saturate (y * level, s.drive);
        }
    }

    return out;
}

/** A plucked string as a sum of its partials: each decays faster the higher it
    lies, the pluck point shapes their levels, a touch of stiffness stretches them. */
void pluckedString (std::vector<double>& out, double hz, double tau, double brightness, double rate, Random& random)
{
    // Partials with a node near the pluck point come out weak: the sine factor is about 0.54 for k
    // = 1 but 0.06 for k = 11, where 11 * 0.18 is almost a whole number.
    const auto pluckPoint = 0.18;
    const auto stiffness = 0.00015;

    for (int k = 1; k < 60; ++k)
    {
        // Upper partials run progressively sharp: the tenth lies at 10.07 times the note, about 13
        // cents above the exact harmonic.
        const auto f = hz * k * std::sqrt (1.0 + stiffness * k * k);

        // Frequencies rise with k, so the first one past the limit ends the loop. The 0.45 * rate
        // bound keeps partials below half the sample rate.
        if (f > std::min (0.45 * rate, 12000.0))
            break;

        // Higher brightness flattens the fall-off: the exponent is 1.6 at brightness 1 and about
        // 1.55 at 1.1.
        const auto level = std::abs (std::sin (Dsp::pi * k * pluckPoint)) / std::pow (k, 1.0 + 0.6 / brightness);
        // With tau 0.55 and brightness 1, the tenth partial decays in 0.55 / 2.2 = 0.25 s.
        const auto partialTau = tau / (1.0 + 0.012 * k * k / brightness);
        // A fresh bank per partial; the string's sum relies on render adding to what `out` already
        // holds.
        ModeBank partial (rate);
        partial.add (f, partialTau, level, random.range (-0.2, 0.2));
        partial.render (out, 0, 1.0, 0.0006);
    }
}
} // namespace

//==============================================================================
Audio TonalHits::bassPluck (const Notes& notes, double rate, int frames, Random&)
{
    // Further notes in the list are ignored. The dry signal is the same in both channels, so any
    // width comes from the room.
    const auto hz = Dsp::noteHz (notes.front());
    Audio out (2, frames, rate);
    Oscillator saw (rate, 0.0), pulse (rate, 0.25), sub (rate, 0.0);
    Svf filter (rate);

    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        const auto tone = 0.55 * saw.saw (hz * cents (-4.0)) + 0.4 * pulse.pulse (hz * cents (4.0), 0.32);
        // The cutoff follows the note, with a fast and a slow fall on top. For a 55 Hz note it
        // starts near 2680 Hz, is at about 1180 Hz after 70 ms and settles towards 82.5 Hz.
        filter.set (hz * 1.5 + 2300.0 * std::exp (-t / 0.07) + 300.0 * std::exp (-t / 0.4), 1.6);
        const auto env = Dsp::attackDecay (t, 0.003, 0.32);
        // The sub sine joins after the filter, so the sweep leaves the fundamental alone; both
        // then share one envelope and saturation.
        const auto x = Dsp::saturate ((filter.process (tone).low + 0.55 * sub.sine (hz)) * env, 1.6);
        out[0][(size_t) i] = x;
        out[1][(size_t) i] = x;
    }

    Room::applyInTime (out, Room::Settings { 0.7, 0.35, 3000.0, 0.5, 0.3 }, 0.06);
    return out;
}

Audio TonalHits::pluck (const Notes& notes, double rate, int frames, Random& random)
{
    const auto hz = Dsp::noteHz (notes.front());
    Audio out (2, frames, rate);

    // Two strings a few cents apart, one in each ear, like a doubled part.
    pluckedString (out[0], hz * cents (-3.0), 0.55, 1.0, rate, random);
    // The right string is slightly brighter as well as sharper, and has its own random draws, so
    // the ears differ in tone too.
    pluckedString (out[1], hz * cents (3.0), 0.55, 1.1, rate, random);
    out.crossfeed (0.45);

    Room::applyInTime (out, Room::Settings { 1.1, 0.8, 5000.0, 0.5, 0.5 }, 0.22);
    return out;
}

Audio TonalHits::marimba (const Notes& notes, double rate, int frames, Random& random)
{
    const auto hz = Dsp::noteHz (notes.front());
    Audio out (2, frames, rate);

    for (int c = 0; c < 2; ++c)
    {
        // A tuned bar: overtones near 4 and 10 times the note, short-lived; the
        // resonator tube under the bar keeps the fundamental ringing.
        ModeBank bar (rate);
        // The fundamentals of the two ears lie 2 cents apart, which makes a slow drift between
        // them: about half a cycle per second at 440 Hz. The overtones are tuned alike.
        bar.add (hz * cents (c == 0 ? -1.0 : 1.0), 0.42, 1.0);
        bar.add (hz * 3.93, 0.11, 0.32, 0.2);
        bar.add (hz * 9.15, 0.035, 0.12, 0.6);
        bar.render (out[c], 0, 1.0, 0.0012);

        Biquad mallet (Type::lowPass, rate, 2500.0, 0.7);

        // A short noise burst for the mallet's contact, added over the rendered bar. Its 10 ms are
        // more than six times the 0.0015 s decay, so little is left where it stops; std::min keeps
        // it inside very short buffers.
        for (int i = 0; i < std::min (frames, (int) (0.01 * rate)); ++i)
            out[c][(size_t) i] += 0.05 * mallet.process (random.bipolar()) * Dsp::decay (i / rate, 0.0015);
    }

    Room::applyInTime (out, Room::Settings { 1.0, 0.7, 5000.0, 0.5, 0.5 }, 0.2);
    return out;
}

Audio TonalHits::bell (const Notes& notes, double rate, int frames, Random& random)
{
    // Partials of a struck metal bar: clear pitch, a shimmer of inharmonic overtones.
    static constexpr std::array<std::array<double, 3>, 7> partials { {
        // ratio, decay (s), level
        { 0.5, 2.2, 0.12 }, { 1.0, 1.5, 1.0 }, { 2.0, 0.9, 0.25 }, { 2.76, 0.7, 0.45 },
        { 4.07, 0.45, 0.2 }, { 5.40, 0.35, 0.22 }, { 8.93, 0.18, 0.1 } } };

    const auto hz = Dsp::noteHz (notes.front());
    Audio out (2, frames, rate);

    for (int c = 0; c < 2; ++c)
    {
        ModeBank modes (rate);

        // Notes above 700 Hz ring a fifth shorter: the main partial decays in 1.2 s instead of
        // 1.5. An ear's detuning applies to all its partials alike, which keeps their ratios
        // intact.
        for (auto& p : partials)
            modes.add (hz * p[0] * cents (c == 0 ? -1.2 : 1.2), p[1] * (hz > 700.0 ? 0.8 : 1.0), p[2], random.range (0.0, 0.3));

        modes.render (out[c], 0, 1.0, 0.0004);
    }

    out.crossfeed (0.4);
    Room::applyInTime (out, Room::Settings { 1.4, 1.4, 6000.0, 0.4, 0.6 }, 0.25);
    return out;
}

Audio TonalHits::stab (const Notes& notes, double rate, int frames, Random& random)
{
    // Both the envelope and the room scale with the length: a 0.5 s stab gets a decay of 0.175 s
    // and a room setting of 0.4, which is capped at 0.6 from 0.75 s upwards.
    const auto seconds = frames / rate;
    // The filter snaps shut from 5700 Hz towards 500 Hz, reaching about 2400 Hz after 70 ms. The
    // empty braces leave the pitch unbent.
    SawChord s { 9.0,
                 [] (double t) { return 500.0 + 5200.0 * std::exp (-t / 0.07); },
                 1.3,
                 [seconds] (double t) { return Dsp::attackDecay (t, 0.002, 0.35 * seconds); },
                 {},
                 1.4 };
    auto out = sawChord (notes, s, rate, frames, random);

    // A short room for a short stab, so that its answer dies away with it.
    Room::applyInTime (out, Room::Settings { 1.0, std::min (0.6, 0.8 * seconds), 5000.0, 0.5, 0.5 }, 0.16);
    return out;
}

Audio TonalHits::subBass (const Notes& notes, double rate, int frames, Random&)
{
    const auto hz = Dsp::noteHz (notes.front());
    Audio out (2, frames, rate);
    // The phase is accumulated because the pitch moves: a sine of frequency times t would misplace
    // the pitch while the frequency changes. The drop starts at 1.12 times the note, about 196
    // cents up, and is down to some 12 cents after 0.1 s.
    double phase = 0.0;

    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        // Drops from a whole tone above onto the note, like a tuned kick drum.
        phase += Dsp::twoPi * hz * (1.0 + 0.12 * std::exp (-t / 0.035)) / rate;
        const auto env = Dsp::attackDecay (t, 0.003, 0.55);
        const auto x = Dsp::saturate (std::sin (phase) * env, 2.2);
        out[0][(size_t) i] = x;
        out[1][(size_t) i] = x;
    }

    // No room is added to this sound, so the buffer is ended here instead of through
    // Room::applyInTime.
    out.endInTime();
    return out;
}

Audio TonalHits::chordPad (const Notes& notes, double rate, int frames, Random& random)
{
    const auto seconds = frames / rate;
    // The cutoff opens from 700 Hz, closes slowly again and wavers by 150 Hz at 0.7 Hz, staying
    // between 550 and 2350 Hz. The decay is 55% of the sound's length.
    SawChord s { 11.0,
                 [] (double t) { return 700.0 + 1500.0 * (1.0 - std::exp (-t / 0.12)) * std::exp (-t / 1.6) + 150.0 * std::sin (Dsp::twoPi * 0.7 * t); },
                 0.9,
                 [seconds] (double t) { return Dsp::attackDecay (t, 0.025, 0.55 * seconds); },
                 {},
                 1.1 };
    auto out = sawChord (notes, s, rate, frames, random);
    Room::applyInTime (out, Room::Settings { 1.5, 1.3, 4500.0, 0.4, 0.6 }, 0.3);
    return out;
}

Audio TonalHits::epiano (const Notes& notes, double rate, int frames, Random& random)
{
    Audio out (2, frames, rate);

    for (size_t n = 0; n < notes.size(); ++n)
    {
        const auto hz = Dsp::noteHz (notes[n]);
        // Higher notes die sooner: 0.9 s at 262 Hz, about 0.73 s an octave above.
        const auto tau = 0.9 * std::pow (262.0 / hz, 0.3);
        const auto velocity = random.range (0.85, 1.0);
        // Spreads the chord from left to right: three notes sit at -0.15, 0 and 0.15. std::max
        // avoids dividing zero by zero for a single note, which lands at -0.15.
        const auto spread = 0.3 * ((double) n / std::max (1.0, (double) notes.size() - 1) - 0.5);
        double carrier = 0.0, modulator = 0.0, tine = 0.0;

        for (int i = 0; i < frames; ++i)
        {
            const auto t = i / rate;
            // Frequency modulation whose depth decays: a bright bark that mellows.
            const auto index = 1.6 * std::exp (-t / 0.22) + 0.25;
            carrier += Dsp::twoPi * hz / rate;
            // The modulator runs at the carrier's own frequency, so the sidebands fall on
            // harmonics of the note. The depth falls from 1.85 to 0.25 as the note rings.
            modulator += Dsp::twoPi * hz / rate;
            tine += Dsp::twoPi * hz * 7.0 / rate;
            // The second term is a brief ping at seven times the note, gone within a few
            // hundredths of a second.
            auto x = std::sin (carrier + index * std::sin (modulator)) * Dsp::attackDecay (t, 0.0015, tau)
                   + 0.12 * std::sin (tine) * Dsp::attackDecay (t, 0.0005, 0.02);
            x *= velocity / std::sqrt ((double) notes.size());

            // A slow tremolo across the ears.
            const auto trem = 0.12 * std::sin (Dsp::twoPi * 3.2 * t);
            // The tremolo has opposite signs in the two channels, so one rises by up to 12% while
            // the other falls.
            out[0][(size_t) i] += x * Dsp::panGain (spread, 0) * (1.0 + trem);
            out[1][(size_t) i] += x * Dsp::panGain (spread, 1) * (1.0 - trem);
        }
    }

    Room::applyInTime (out, Room::Settings { 1.0, 0.8, 5000.0, 0.5, 0.5 }, 0.18);
    return out;
}

Audio TonalHits::airTexture (const Notes& notes, double rate, int frames, Random& random)
{
    const auto seconds = frames / rate;
    Audio out (2, frames, rate);

    for (int c = 0; c < 2; ++c)
    {
        // Breath through tuned resonators: noise that sings the chord.
        std::vector<Biquad> resonators;
        std::vector<Oscillator> tones;

        for (auto n : notes)
        {
            // Each note gets a narrow resonator at its pitch and another an octave up; at 440 Hz a
            // Q of 60 leaves a band of about 7 Hz.
            resonators.emplace_back (Type::bandPass, rate, Dsp::noteHz (n), 60.0);
            resonators.emplace_back (Type::bandPass, rate, Dsp::noteHz (n + 12), 60.0);
            tones.emplace_back (rate, random.uniform());
        }

        Biquad air (Type::highPass, rate, 5000.0, 0.7);

        for (int i = 0; i < frames; ++i)
        {
            const auto t = i / rate;
            // One noise sample feeds the resonators and the high-passed air alike; the other ear
            // draws its own noise, which makes the texture wide.
            const auto n = random.bipolar();
            double sum = 0.0;

            for (auto& r : resonators)
                sum += r.process (n);

            double tone = 0.0;

            // tones[k] was created for notes[k], so the two lists must keep the same order.
            for (size_t k = 0; k < tones.size(); ++k)
                tone += tones[k].sine (Dsp::noteHz (notes[k]) * cents (c == 0 ? -2.0 : 2.0));

            const auto env = Dsp::attackDecay (t, 0.008, 0.5 * seconds);
            // Rises from 0.6 to 1 at 30% of the length and is back at 0.6 by 60%, where std::min
            // holds it.
            const auto swell = 0.6 + 0.4 * std::sin (Dsp::pi * std::min (1.0, t / (0.6 * seconds)));
            // The resonators pass little of the noise's energy, hence their large gain beside the
            // quiet tone and air. The steady tone is left out of the swell.
            out[c][(size_t) i] = env * (2.5 * sum * swell + 0.12 * tone + 0.04 * air.process (n) * swell);
        }
    }

    out.crossfeed (0.3);

    Room::applyInTime (out, Room::Settings { 1.6, 1.5, 6000.0, 0.3, 0.7 }, 0.35);
    return out;
}

Audio TonalHits::glassTexture (const Notes& notes, double rate, int frames, Random& random)
{
    Audio out (2, frames, rate);

    for (int c = 0; c < 2; ++c)
    {
        ModeBank glass (rate);

        for (auto n : notes)
        {
            // Drawn anew for each ear, so the same note is tuned slightly differently left and
            // right.
            const auto hz = Dsp::noteHz (n) * cents (random.range (-2.0, 2.0));
            // A glass harp: near-harmonic partials, the upper ones short-lived.
            glass.add (hz, 1.3, 1.0, random.range (0.0, 0.4));
            glass.add (hz * 2.01, 0.6, 0.3, random.range (0.0, 0.4));
            glass.add (hz * 3.02, 0.3, 0.12, random.range (0.0, 0.4));
        }

        // The right ear starts 4 ms later than the left, 192 samples at 48 kHz, which widens the
        // attack.
        glass.render (out[c], (int) (c * 0.004 * rate), 1.0 / std::sqrt ((double) notes.size()), 0.003);
    }

    out.crossfeed (0.35);

    Room::applyInTime (out, Room::Settings { 1.8, 1.8, 7000.0, 0.3, 0.7 }, 0.35);
    return out;
}

Audio TonalHits::brassHit (const Notes& notes, double rate, int frames, Random& random)
{
    // The cutoff starts at 1300 Hz, peaks near 3900 Hz about 46 ms in and sinks towards 600 Hz,
    // giving the swelling attack of brass. The pitch starts 35 cents flat and is within 13 cents
    // after 30 ms. The decay is fixed, not scaled to the length.
    SawChord s { 6.0,
                 [] (double t) { return 600.0 + 3800.0 * (1.0 - std::exp (-t / 0.02)) * std::exp (-t / 0.18) + 700.0 * std::exp (-t / 0.6); },
                 1.0,
                 [] (double t) { return Dsp::attackDecay (t, 0.008, 0.3); },
                 [] (double t) { return cents (-35.0 * std::exp (-t / 0.03)); },
                 1.8 };
    auto out = sawChord (notes, s, rate, frames, random);
    Room::applyInTime (out, Room::Settings { 1.2, 0.9, 5000.0, 0.4, 0.6 }, 0.2);
    return out;
}

Audio TonalHits::voxPad (const Notes& notes, double rate, int frames, Random& random)
{
    const auto seconds = frames / rate;
    Audio out (2, frames, rate);

    for (int c = 0; c < 2; ++c)
    {
        for (size_t n = 0; n < notes.size(); ++n)
        {
            // Each note is sung once per ear with its own tuning and vibrato phase, so a
            // three-note chord becomes six separate voices.
            const auto hz = Dsp::noteHz (notes[n]) * cents (random.range (-4.0, 4.0));
            const auto vibratoPhase = random.range (0.0, Dsp::twoPi);
            FormantVoice::Part part;
            part.pitch = [hz, vibratoPhase] (double t)
            {
                // Vibrato that grows in after the onset, as singers do.
                return hz * cents (14.0 * std::min (1.0, t / 0.4) * std::sin (Dsp::twoPi * 5.2 * t + vibratoPhase));
            };
            // The vowel moves from ah to oh over 1.2 s and then stays; a 0.6 s sound ends halfway
            // between them.
            part.vowel = [] (double t) { return FormantVoice::Vowel::mix (FormantVoice::ah, FormantVoice::oh, std::min (1.0, t / 1.2)); };
            part.level = [seconds] (double t) { return Dsp::attackDecay (t, 0.02, 0.45 * seconds); };
            // Notes from 56 upwards get formants raised by 12%, as from a smaller throat; 55 and
            // below keep them as they are.
            part.formantScale = notes[n] > 55 ? 1.12 : 1.0;
            part.breath = 0.12;
            FormantVoice::render (out[c], rate, 0, frames, part, random);
        }
    }

    out.crossfeed (0.4);

    Room::applyInTime (out, Room::Settings { 1.6, 1.5, 5000.0, 0.4, 0.6 }, 0.3);
    return out;
}

} // namespace samplegen
