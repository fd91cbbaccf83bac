// The sounds of the built set, measured as a listener hears them: no DC, ends that fade
// to silence, hits matched in loudness, drums that measure like recorded drums, a loop
// that swings and joins its start, and every pitched sound on its note in D minor.

#include "helpers/SignalMeasure.h"
#include "sound/WavHeaderGuard.h"

#include "Biquad.h"
#include "SampleSetPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace
{
constexpr double pi = 3.141592653589793;

/** A file of the built set decoded by the loader, with its mono mix. */
struct Decoded
{
    juce::AudioBuffer<float> buffer;
    std::vector<double> mono;
    double rate = 0.0;

    explicit Decoded (const std::string& path)
    {
        std::ostringstream warnings;
        const auto reader = WavHeaderGuard::open (juce::File (VORNA_BUILT_SAMPLE_SET).getChildFile (path), warnings);

        if (reader == nullptr)
        {
            ADD_FAILURE() << warnings.str();
            return;
        }

        rate = reader->sampleRate;
        buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        mono.assign ((size_t) buffer.getNumSamples(), 0.0);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                mono[(size_t) i] += buffer.getSample (c, i) / buffer.getNumChannels();
    }

    /** Energy at `hz` over the first `seconds` (a Hann-windowed Goertzel filter). */
    double energyAt (double hz, double seconds) const
    {
        const auto n = std::min ((int) mono.size(), (int) (seconds * rate));
        const auto coeff = 2.0 * std::cos (2.0 * pi * hz / rate);
        double s1 = 0.0, s2 = 0.0;

        for (int i = 0; i < n; ++i)
        {
            const auto window = 0.5 - 0.5 * std::cos (2.0 * pi * i / n);
            const auto s = mono[(size_t) i] * window + coeff * s1 - s2;
            s2 = s1;
            s1 = s;
        }

        return s1 * s1 + s2 * s2 - coeff * s1 * s2;
    }
};

double noteHz (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

std::vector<const samplegen::SampleItem*> tonalItems()
{
    std::vector<const samplegen::SampleItem*> items;

    for (auto& item : samplegen::SampleSetPlan::items())
        if (! item.notes.empty())
            items.push_back (&item);

    return items;
}

const samplegen::SampleItem& loopItem()
{
    return samplegen::SampleSetPlan::items().back();
}

/** RMS (dB) of the loudest 10 ms of a sound, and of its last 10 ms or last tenth,
    whichever is shorter. */
std::pair<double, double> loudestAndTailDb (const Decoded& sound)
{
    const auto window = (int) (0.01 * sound.rate);
    const auto envelope = SignalMeasure::envelopeDb (sound.mono, window, window / 4);
    const auto tailLength = std::max (1, std::min (window, (int) sound.mono.size() / 10));
    const std::vector<double> tail (sound.mono.end() - tailLength, sound.mono.end());
    return { *std::max_element (envelope.begin(), envelope.end()), SignalMeasure::envelopeDb (tail, tailLength, tailLength).front() };
}
} // namespace

//==============================================================================
TEST (SampleSetSound, NoDcNoClippingAndEndsThatFadeToSilence)
{
    // Recorded hits decay to 45 dB and more below their loudest before they end; a sound
    // cut while it still rings ends 11 to 26 dB down. Every file must end at least 40 dB
    // below its loudest 10 ms (the loop excepted: it runs into its own start), begin and
    // end on silence, carry no DC, and peak no higher than the output's ceiling.
    for (auto& item : samplegen::SampleSetPlan::items())
    {
        SCOPED_TRACE (item.path);
        const Decoded sound (item.path);

        for (int c = 0; c < sound.buffer.getNumChannels(); ++c)
        {
            double mean = 0.0;

            for (int i = 0; i < sound.buffer.getNumSamples(); ++i)
                mean += sound.buffer.getSample (c, i);

            EXPECT_LE (std::abs (mean / sound.buffer.getNumSamples()), 0.002) << "DC in channel " << c;
        }

        EXPECT_LE (sound.buffer.getMagnitude (0, sound.buffer.getNumSamples()), juce::Decibels::decibelsToGain (-1.0f) + 1.0e-4f);

        if (item.sound == samplegen::Sound::groove)
            continue;

        const auto [loudest, tail] = loudestAndTailDb (sound);
        EXPECT_LE (tail - loudest, -40.0) << "the sound is cut, not faded";

        for (int c = 0; c < sound.buffer.getNumChannels(); ++c)
        {
            EXPECT_LE (std::abs (sound.buffer.getSample (c, 0)), 1.0e-3f);
            EXPECT_LE (std::abs (sound.buffer.getSample (c, sound.buffer.getNumSamples() - 1)), 1.0e-3f);
        }
    }
}

TEST (SampleSetSound, HitsOfABankMatchInLoudnessAndBanksMatchEachOther)
{
    // Loudness as the program plays a pad (BS.1770, loudest 400 ms, after the sampler's
    // 5 ms fade-in). The recorded layers as the package has them spread 11 to 18 dB
    // within a bank; the set spreads at most 6 dB, and the banks' medians lie within 3 dB.
    std::map<std::string, std::vector<double>> banks;

    for (auto& item : samplegen::SampleSetPlan::items())
    {
        if (item.path.rfind ("pads/", 0) != 0)
            continue;

        const Decoded sound (item.path);
        banks[item.path.substr (0, 6)].push_back (SignalMeasure::loudness (sound.buffer, sound.rate));
    }

    ASSERT_EQ (banks.size(), 4u);
    std::vector<double> medians;

    for (auto& [bank, loudness] : banks)
    {
        std::sort (loudness.begin(), loudness.end());
        EXPECT_LE (loudness.back() - loudness.front(), 6.0) << bank << " spreads from " << loudness.front() << " to " << loudness.back() << " LUFS";
        EXPECT_GT (loudness.front(), -30.0) << bank;
        medians.push_back (loudness[loudness.size() / 2]);
    }

    std::sort (medians.begin(), medians.end());
    EXPECT_LE (medians.back() - medians.front(), 3.0);
}

TEST (SampleSetSound, DrumsSoundLikeRecordedDrums)
{
    // Ranges that recorded kits fall in: a kick has fallen 12 to 32 dB one sixteenth
    // (6784 frames) after its peak and centres at 300 to 1600 Hz with its beater; a snare
    // centres near 4 kHz with its body; a hi-hat has 11 % to 94 % of its power above 4 kHz.
    // A booming sine kick (2.5 dB down, 104 Hz), a noise snare (7.2 kHz) and noise hats
    // (all of it above 4 kHz) fall outside.
    struct Case
    {
        const char* path;
        double decayMin, decayMax;      // dB one sixteenth after the loudest 10 ms
        double centroidMin, centroidMax;
        double above4kMin, above4kMax;
    };

    const Case cases[] = {
        { "pads/0/00 Kick.wav",          12.0, 32.0,  300.0, 1600.0,  0.0,  0.05 },
        { "pads/0/02 Snare.wav",         12.0, 45.0, 2500.0, 6000.0,  0.02, 0.5 },
        { "pads/0/03 Rimshot.wav",       12.0, 45.0, 2500.0, 6000.0,  0.02, 0.5 },
        { "pads/0/05 Closed Hat.wav",    20.0, 60.0, 6000.0, 16000.0, 0.11, 0.94 },
        { "pads/0/06 Pedal Hat.wav",     20.0, 60.0, 5000.0, 16000.0, 0.11, 0.94 },
        { "pads/0/08 Open Hat.wav",       3.0, 20.0, 5000.0, 16000.0, 0.11, 0.94 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const Decoded sound (c.path);
        const auto window = (int) (0.01 * sound.rate);
        const auto envelope = SignalMeasure::envelopeDb (sound.mono, window, 1);
        const auto loudest = (int) (std::max_element (envelope.begin(), envelope.end()) - envelope.begin());
        const auto decay = envelope[(size_t) loudest] - envelope[(size_t) loudest + 6784];
        const auto span = (int) (0.3 * sound.rate);
        const auto centroid = SignalMeasure::centroidHz (sound.mono, 0, span, sound.rate);
        const auto above4k = SignalMeasure::shareAbove (sound.mono, 0, span, sound.rate, 4000.0);

        EXPECT_GE (decay, c.decayMin);
        EXPECT_LE (decay, c.decayMax);
        EXPECT_GE (centroid, c.centroidMin);
        EXPECT_LE (centroid, c.centroidMax);
        EXPECT_GE (above4k, c.above4kMin);
        EXPECT_LE (above4k, c.above4kMax);
    }
}

TEST (SampleSetSound, LoopsLowEndFallsSilentBetweenKicks)
{
    // Below 150 Hz the bar is the kick: between the kick on the third sixteenth and the
    // one on the eighth, and after the last one, a recorded kit's low end falls 38 to
    // 50 dB below the kicks; a booming kick keeps it within 14 dB.
    const Decoded loop (loopItem().path);
    using samplegen::Biquad;
    Biquad first (Biquad::Type::lowPass, loop.rate, 150.0, 0.5412), second (Biquad::Type::lowPass, loop.rate, 150.0, 1.3066);
    std::vector<double> low;

    for (int pass = 0; pass < 2; ++pass)   // twice round, so that the second pass starts on the bar's own tail
        for (auto x : loop.mono)
            low.push_back (second.process (first.process (x)));

    low.erase (low.begin(), low.begin() + (long) loop.mono.size());
    const auto window = (int) (0.01 * loop.rate);
    const auto envelope = SignalMeasure::envelopeDb (low, window, window);
    const auto loudest = *std::max_element (envelope.begin(), envelope.end());
    const auto at = [&] (double sixteenth) { return envelope[(size_t) (sixteenth * 6784 / window)]; };

    EXPECT_LE (at (6.7) - loudest, -30.0) << "before the kick on the eighth sixteenth";
    EXPECT_LE (at (15.7) - loudest, -30.0) << "before the downbeat";
}

TEST (SampleSetSound, LoopSwings)
{
    // The hats run in sixteenths with the off-beats late, at 60 % of the eighth: their
    // attack, in the band above 6 kHz, comes a fifth of a sixteenth after the grid.
    const Decoded loop (loopItem().path);
    using samplegen::Biquad;
    Biquad first (Biquad::Type::highPass, loop.rate, 6000.0, 0.5412), second (Biquad::Type::highPass, loop.rate, 6000.0, 1.3066);
    std::vector<double> high;

    for (auto x : loop.mono)
        high.push_back (second.process (first.process (x)));

    const auto hop = 32;
    const auto envelope = SignalMeasure::envelopeDb (high, 128, hop);

    for (int step = 1; step < 14; step += 2)
    {
        // The steepest rise of the band's level from a little before the step to halfway to the next.
        const auto from = (step * 6784 - 800) / hop, to = (step * 6784 + 3392) / hop;
        auto steepest = from;

        for (auto i = from + 1; i < to; ++i)
            if (envelope[(size_t) i] - envelope[(size_t) i - 4] > envelope[(size_t) steepest] - envelope[(size_t) steepest - 4])
                steepest = i;

        const auto lateBy = steepest * hop - step * 6784;
        EXPECT_NEAR (lateBy, 6784 / 5, 200) << "off-beat sixteenth " << step;
    }
}

TEST (SampleSetSound, LoopRunsIntoItsStartWithoutAClick)
{
    const Decoded loop (loopItem().path);

    for (int c = 0; c < 2; ++c)
    {
        // A click is a jump that the waveform's own motion does not predict: compare the
        // seam's second difference with the largest one inside the bar.
        const auto* x = loop.buffer.getReadPointer (c);
        const auto n = loop.buffer.getNumSamples();
        std::vector<double> curvature;

        for (int i = 2; i < n; ++i)
            curvature.push_back (std::abs (x[i] - 2.0 * x[i - 1] + x[i - 2]));

        std::sort (curvature.begin(), curvature.end());
        const auto seam = std::abs (x[0] - 2.0 * x[n - 1] + x[n - 2]);
        EXPECT_LE (seam, curvature[curvature.size() * 999 / 1000]) << "channel " << c;
    }
}

TEST (SampleSetSound, SingleNotesSoundAtTheirPitch)
{
    for (auto* item : tonalItems())
    {
        if (item->notes.size() != 1)
            continue;

        SCOPED_TRACE (item->path);
        const Decoded sound (item->path);

        // The strongest point within half a semitone either side is the note itself.
        const auto note = item->notes.front();
        auto best = 0.0, bestCents = 0.0;

        for (int cents = -50; cents <= 50; cents += 5)
        {
            const auto e = sound.energyAt (noteHz (note + cents / 100.0), 0.6);

            if (e > best)
            {
                best = e;
                bestCents = cents;
            }
        }

        EXPECT_LE (std::abs (bestCents), 10.0);
    }
}

TEST (SampleSetSound, TonalHitsStayInDMinor)
{
    const std::set<int> dMinor { 2, 4, 5, 7, 9, 10, 0 };   // D E F G A Bb C

    for (auto* item : tonalItems())
    {
        SCOPED_TRACE (item->path);
        const Decoded sound (item->path);
        double inKey = 0.0, total = 0.0;

        for (int note = 40; note <= 96; ++note)
        {
            const auto e = sound.energyAt (noteHz (note), 0.5);
            total += e;

            if (dMinor.count (note % 12) != 0)
                inKey += e;
        }

        EXPECT_GE (inKey / total, 0.85);
    }
}
