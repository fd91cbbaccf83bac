// The sounds of the built set, measured: levels, clean ends, a seamless loop, drums
// whose energy lies where it should, and tonal hits on their notes in D minor.

#include "sound/SampleSet.h"

#include "Biquad.h"
#include "SampleSetPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        const auto reader = SampleSet::openSample (juce::File (VORNA_BUILT_SAMPLE_SET).getChildFile (path), warnings);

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

    /** Share of the energy below `hz` (a fourth-order low-pass split). */
    double shareBelow (double hz) const
    {
        using samplegen::Biquad;
        Biquad first (Biquad::Type::lowPass, rate, hz, 0.5412), second (Biquad::Type::lowPass, rate, hz, 1.3066);
        double lowEnergy = 0.0, total = 0.0;

        for (auto x : mono)
        {
            const auto low = second.process (first.process (x));
            lowEnergy += low * low;
            total += x * x;
        }

        return lowEnergy / total;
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
} // namespace

//==============================================================================
TEST (SampleSetSound, PeaksLeaveHeadroomForTheMixAndEndsAreSilent)
{
    for (auto& item : samplegen::SampleSetPlan::items())
    {
        SCOPED_TRACE (item.path);
        const Decoded sound (item.path);
        const auto peakDb = 20.0 * std::log10 (sound.buffer.getMagnitude (0, sound.buffer.getNumSamples()));
        // Hits peak at -12 dBFS (long sounds lower, by the loudness ceiling), the loop at -9.
        EXPECT_LE (peakDb, -8.9);
        EXPECT_GE (peakDb, -16.0);

        // The loop joins its own start instead (see below).
        if (item.sound == samplegen::Sound::groove)
            continue;

        for (int c = 0; c < sound.buffer.getNumChannels(); ++c)
        {
            EXPECT_LE (std::abs (sound.buffer.getSample (c, 0)), 1.0e-3f);
            EXPECT_LE (std::abs (sound.buffer.getSample (c, sound.buffer.getNumSamples() - 1)), 1.0e-3f);
        }
    }
}

TEST (SampleSetSound, LoopRunsIntoItsStartWithoutAClick)
{
    const auto* item = samplegen::SampleSetPlan::find ("longSlider/Funky Drummer Groove 97.5 BPM.wav");
    ASSERT_NE (item, nullptr);
    const Decoded loop (item->path);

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

TEST (SampleSetSound, DrumsPutTheirEnergyWhereTheyShould)
{
    struct Case
    {
        const char* path;
        double splitHz;
        bool below;         // the energy lies below the split, else above it
        double share;
    };

    const Case cases[] = {
        { "pads/0/00 Kick.wav",       150.0,  true,  0.85 },
        { "pads/0/01 Kick Tight.wav", 150.0,  true,  0.8 },
        { "pads/0/09 Tom Low.wav",    250.0,  true,  0.9 },
        { "pads/2/15 Sub D.wav",      150.0,  true,  0.9 },
        { "pads/0/02 Snare.wav",      150.0,  false, 0.8 },
        { "pads/0/06 Closed Hat.wav", 4000.0, false, 0.95 },
        { "pads/0/08 Open Hat.wav",   4000.0, false, 0.95 },
        { "pads/0/12 Crash.wav",      1500.0, false, 0.6 },
        { "pads/1/00 Shaker.wav",     3000.0, false, 0.95 },
        { "pads/1/12 Cabasa.wav",     3000.0, false, 0.95 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const Decoded sound (c.path);
        const auto below = sound.shareBelow (c.splitHz);
        EXPECT_GE (c.below ? below : 1.0 - below, c.share) << "below " << below;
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
