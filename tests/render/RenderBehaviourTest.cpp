// What a performance does, heard in the renderer's WAV, read in its outgoing MIDI and seen
// in its pictures: one short performance per behaviour.
//
// Where a test needs to hear one source alone, it renders the same length without the
// performance (the drum loop alone, which the program always plays) and takes the
// difference: the loop is the same sample for sample in both renders.

#include "render/RenderTestKit.h"

#include "sound/AudioEngine.h"
#include "sound/BeatGrid.h"
#include "surface/SurfaceLayout.h"
#include "offline/OfflineRenderer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace
{
using Level = PerformanceScore::Level;
using RenderTestKit::blockStartAt;

constexpr RenderTime::Time ms = RenderTime::perMillisecond;
constexpr int block = OfflineRenderer::blockSize;

/** The hold: a pad repeats from 353 ms after its touch. */
constexpr RenderTime::Time holdTime = 353 * ms;

PerformanceFile read (const PerformanceScore& score, double endBeat)
{
    const auto bytes = score.toMidiFile (endBeat);
    PerformanceFile file;
    EXPECT_TRUE (PerformanceFile::parse (bytes.getData(), bytes.getSize(), file).wasOk());
    return file;
}

/** The drum loop alone, as long as a performance that ends at `endBeat`. */
const juce::AudioBuffer<float>& loopAlone (double endBeat)
{
    static std::map<double, juce::AudioBuffer<float>> renders;
    auto& audio = renders[endBeat];

    if (audio.getNumSamples() == 0)
    {
        auto out = RenderTestKit::render (PerformanceScore(), endBeat);
        EXPECT_EQ (out.status, 0) << out.messages;
        audio = out.audio;
    }

    return audio;
}

RenderTestKit::Outputs renderOk (const PerformanceScore& score, double endBeat, const RenderTestKit::Request& request = {})
{
    auto out = RenderTestKit::render (score, endBeat, request);
    EXPECT_EQ (out.status, 0) << out.messages;
    return out;
}

bool isSilentAt (const juce::AudioBuffer<float>& audio, int i)
{
    for (int c = 0; c < audio.getNumChannels(); ++c)
        if (audio.getSample (c, i) != 0.0f)
            return false;

    return true;
}

/** Where sound starts after at least `gap` silent samples, in [from, to). */
std::vector<juce::int64> onsets (const juce::AudioBuffer<float>& audio, juce::int64 from, juce::int64 to, int gap = 256)
{
    std::vector<juce::int64> found;
    int silent = 0;

    for (auto i = from; i < juce::jmin (to, (juce::int64) audio.getNumSamples()); ++i)
    {
        if (isSilentAt (audio, (int) i))
        {
            ++silent;
            continue;
        }

        if (silent >= gap)
            found.push_back (i);

        silent = 0;
    }

    return found;
}

/** The samples between which repeats fire: the engine's count of a block [s, s + 512)
    runs from s + 1 to s + 512, and a repeat due at any count of a block starts with it. */
std::vector<juce::int64> gridBlocks (juce::int64 from, juce::int64 to, const std::function<int (juce::int64 blockStart)>& periodAt)
{
    std::vector<juce::int64> starts;

    for (auto s = from / block * block; s < to; s += block)
    {
        const auto period = periodAt (s);

        if (period > 0 && (s + block) / period > s / period)
            starts.push_back (s);
    }

    return starts;
}

/** The value of the last controller `number` sent before the block at `blockStart` rendered. */
int lastControllerBefore (const PerformanceFile& file, int number, juce::int64 blockStart, int initial)
{
    int value = initial;

    for (const auto& e : file.events)
        if (e.time < (blockStart + block) * RenderTime::perSample && e.message.isController()
            && e.message.getControllerNumber() == number)
            value = e.message.getControllerValue();

    return value;
}

/** The k-th file (in path order) of a pad bank of the sample set, channel 0. */
std::vector<float> padSample (int bank, int pad)
{
    const auto folder = RenderTestKit::sampleSet().getChildFile ("pads/" + juce::String (bank));
    auto files = folder.findChildFiles (juce::File::findFiles, true, "*.wav");
    std::sort (files.begin(), files.end(), [&] (const juce::File& a, const juce::File& b)
               { return a.getRelativePathFrom (folder) < b.getRelativePathFrom (folder); });

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (files[pad].createInputStream().release(), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

/** The normalised correlation of `audio` from `start` with `sample` from `offset`, best over small lags. */
double likeness (const juce::AudioBuffer<float>& audio, juce::int64 start, const std::vector<float>& sample, int offset, int length)
{
    double best = 0.0;

    for (int lag = 0; lag < 64; ++lag)
    {
        double ab = 0.0, aa = 0.0, bb = 0.0;

        for (int n = 0; n < length && offset + n < (int) sample.size() && start + lag + n < audio.getNumSamples(); ++n)
        {
            const double a = audio.getSample (0, (int) (start + lag + n)), b = sample[(size_t) (offset + n)];
            ab += a * b;
            aa += a * a;
            bb += b * b;
        }

        if (aa > 0.0 && bb > 0.0)
            best = std::max (best, ab / std::sqrt (aa * bb));
    }

    return best;
}

/** The mono sum of samples [start, start + length), Hann-windowed. */
std::vector<double> windowed (const juce::AudioBuffer<float>& audio, juce::int64 start, int length)
{
    std::vector<double> x ((size_t) length);

    for (int n = 0; n < length; ++n)
    {
        const double window = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * n / (length - 1));

        for (int c = 0; c < audio.getNumChannels(); ++c)
            x[(size_t) n] += audio.getSample (c, (int) (start + n)) * window;
    }

    return x;
}

/** The power of `x` at `frequency` (Goertzel). */
double power (const std::vector<double>& x, double frequency)
{
    const double coefficient = 2.0 * std::cos (2.0 * juce::MathConstants<double>::pi * frequency / BeatGrid::sampleRate);
    double s1 = 0.0, s2 = 0.0;

    for (auto value : x)
    {
        const double s0 = value + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }

    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

juce::Rectangle<int> boundsOf (SurfaceLayout::Kind kind, int index)
{
    return SurfaceLayout::children()[(size_t) SurfaceLayout::rowOf (kind, index)].bounds;
}

/** Where pad `pad` lies on the surface: the grid numbers its pads from the bottom row up. */
juce::Rectangle<int> padBounds (int pad)
{
    const auto grid = boundsOf (SurfaceLayout::Kind::padGrid, 0);
    const int row = 3 - pad / 4, column = pad % 4;
    return { grid.getX() + 5 + 108 * column, grid.getY() + 5 + 108 * row, 100, 100 };
}

int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return n;
}
} // namespace

//==============================================================================
TEST (RenderBehaviour, AHeldPadRepeatsOnTheGridOfItsPressureBandInTimeWithTheLoop)
{
    // Pad 10 with the finger on bank 1 plays the stick click, 1896 samples: shorter than the
    // shortest period, so every repeat stands alone in what the pad adds to the loop. Its
    // pressure moves through the four bands while it is held.
    constexpr int pad = 10, pressureController = 23 + 3 * pad;
    constexpr double endBeat = 21.0;
    PerformanceScore score;
    score.padTouch (0, 0.5, pad, 100, 100, 20);
    score.padPressure (0, 8.1, pad, 60);
    score.padPressure (0, 12.1, pad, 100);
    score.padPressure (0, 16.1, pad, 125);
    score.padRelease (0, 20.1, pad);

    const auto file = read (score, endBeat);
    const auto out = renderOk (score, endBeat);
    const auto& loop = loopAlone (endBeat);
    ASSERT_EQ (out.audio.getNumSamples(), loop.getNumSamples());

    // The loop restarts every bar: the first bar starts at the first sample and is 108543
    // samples long (its note comes before any sample is counted), the next ones 108544.
    for (int bar = 1; bar <= 2; ++bar)
    {
        const auto barStart = (juce::int64) bar * BeatGrid::barLength - 1;

        for (int n = 256; n < 4352; ++n)
            ASSERT_EQ (loop.getSample (0, (int) (barStart + n)), loop.getSample (0, n)) << "bar " << bar << " + " << n;
    }

    // The repeats: from the block that holds the end of the hold, up to the release's block,
    // at each block that holds a multiple of the period that the pressure then chooses. The
    // touch's own bank-0 sound (a tom) has ended before the measurement starts.
    const auto touch = file.events.front().time;
    const auto release = file.events.back().time;
    const auto measureFrom = blockStartAt (touch) + (juce::int64) padSample (0, pad).size() + block;
    const auto repeatFrom = blockStartAt (touch + holdTime);
    const auto releaseBlock = blockStartAt (release);

    std::set<int> periods;
    auto expected = gridBlocks (repeatFrom, releaseBlock, [&] (juce::int64 s)
    {
        const auto period = AudioEngine::repeatPeriod ((float) lastControllerBefore (file, pressureController, s, 20));
        periods.insert (period);
        return period;
    });

    expected.erase (std::remove_if (expected.begin(), expected.end(), [&] (auto s) { return s < measureFrom; }), expected.end());

    const auto added = RenderTestKit::difference (out.audio, loop);
    const auto heard = onsets (added, measureFrom, out.audio.getNumSamples());

    ASSERT_GT (added.getMagnitude (0, added.getNumSamples()), 0.0f) << "the pad was heard at all (the surface's dispatch plays it)";
    ASSERT_EQ (heard.size(), expected.size());
    ASSERT_GE (expected.size(), 50u);

    // Every click is heard from its block's first sample, after the click's own leading
    // silence (the voice's attack makes its very first sample count too, or the next one).
    const auto click = padSample (1, pad);
    const auto leadingSilence = std::find_if (click.begin(), click.end(), [] (float x) { return x != 0.0f; }) - click.begin();
    const auto lead = heard.front() - expected.front();
    EXPECT_GE (lead, leadingSilence);
    EXPECT_LE (lead, leadingSilence + 1);

    for (size_t k = 0; k < heard.size(); ++k)
        EXPECT_EQ (heard[k] - expected[k], lead) << "repeat " << k << " expected at " << expected[k];

    EXPECT_EQ (periods, (std::set<int> { 3392, 6784, 13568, 27136 })) << "all four bands were played";
}

TEST (RenderBehaviour, RepeatsPlayTheBankWhereTheFingerLies)
{
    // Pad 4, held in quarters, the finger moving bank to bank between beats; then the banks'
    // pad-4 sounds (rimshot, clave, pluck, stab) are told apart by their waveforms.
    constexpr int pad = 4;
    constexpr double endBeat = 13.0;
    const int x[4] = { 30, 100, 30, 100 }, y[4] = { 100, 100, 30, 30 }; // the controller's Y grows upwards
    PerformanceScore score;
    score.padTouch (0, 0.5, pad, x[0], y[0], 20);

    const int bankAt[] = { 0, 0, 1, 1, 2, 2, 3, 3, 0, 0 }; // beats 2 to 11

    for (int beat = 3; beat <= 9; beat += 2)
        score.padPosition (0, beat + 0.5, pad, x[bankAt[beat - 1]], y[bankAt[beat - 1]]);

    score.padRelease (0, 11.5, pad);

    const auto out = renderOk (score, endBeat);
    const auto added = RenderTestKit::difference (out.audio, loopAlone (endBeat));
    ASSERT_GT (added.getMagnitude (0, added.getNumSamples()), 0.0f) << "the pad was heard at all (the surface's dispatch plays it)";

    std::vector<float> sounds[4];

    for (int b = 0; b < 4; ++b)
    {
        sounds[b] = padSample (b, pad);
        ASSERT_GT (sounds[b].size(), 8000u) << "bank " << b;
    }

    for (int beat = 2; beat <= 11; ++beat)
    {
        // The beat is a block boundary less one block: 27136 samples are 53 blocks.
        const juce::int64 onset = (juce::int64) beat * BeatGrid::barLength / 4 - block;
        int best = -1;
        double bestLikeness = 0.0;

        for (int b = 0; b < 4; ++b)
        {
            const auto l = likeness (added, onset + 256, sounds[b], 256, 4096);

            if (l > bestLikeness)
            {
                bestLikeness = l;
                best = b;
            }
        }

        EXPECT_EQ (best, bankAt[beat - 2]) << "beat " << beat;
        EXPECT_GT (bestLikeness, 0.9) << "beat " << beat;
    }
}

TEST (RenderBehaviour, ASliderSweepMovesTheSpectralPeak)
{
    // Horizontal slider Two, pressed hard (a narrow band), held at four locations in turn
    // over the loop: the loop's spectrum is lifted around 200 + 5000 v / 127 Hz.
    const int locations[] = { 20, 60, 100, 127 };
    const double changeBeats[] = { 0.5, 4.0, 7.5, 11.0 };
    constexpr double endBeat = 14.5;

    PerformanceScore score;
    score.touch (0, 0.5, "HSlider Two");
    score.level (0, 0.5, "HSlider Two", Level::pressure, 127);

    for (int i = 0; i < 4; ++i)
        score.level (0, changeBeats[i], "HSlider Two", Level::location, locations[i]);

    const auto out = renderOk (score, endBeat);
    const auto& loop = loopAlone (endBeat);
    ASSERT_GT (RenderTestKit::difference (out.audio, loop).getMagnitude (0, loop.getNumSamples()), 0.0f)
        << "the slider changed the sound at all (the surface's dispatch and the slider set the band)";

    double lastPeak = 0.0;

    for (int i = 0; i < 4; ++i)
    {
        const auto centre = 5000.0 * locations[i] / 127.0 + 200.0;
        const auto start = RenderTime::sampleAt (RenderTestKit::timeAtBeat (changeBeats[i] + 0.25));
        constexpr int length = 32768;

        // The lift of the band over the plain loop, in 48 steps an octave. The band's level
        // stage lowers the whole spectrum by as much as the band adds to its loudness: the
        // centre's lift is told against the lift of the spectrum at large (the median).
        const auto filtered = windowed (out.audio, start, length);
        const auto plain = windowed (loop, start, length);
        double peak = 0.0, peakLift = 0.0;
        std::vector<double> lifts;

        for (double f = 300.0; f < 9000.0; f *= std::pow (2.0, 1.0 / 48.0))
        {
            const auto lift = power (filtered, f) / std::max (power (plain, f), 1.0e-30);
            lifts.push_back (lift);

            if (lift > peakLift)
            {
                peakLift = lift;
                peak = f;
            }
        }

        std::nth_element (lifts.begin(), lifts.begin() + (long) lifts.size() / 2, lifts.end());
        const auto medianLift = lifts[lifts.size() / 2];

        EXPECT_NEAR (peak / centre, 1.0, 0.03) << "location " << locations[i] << ": peak at " << peak << " Hz";
        EXPECT_GT (peakLift / medianLift, 100.0) << "the band lifts its centre by about 24 dB";
        EXPECT_GT (peak, lastPeak);
        lastPeak = peak;
    }
}

TEST (RenderBehaviour, TheLongSliderScalesTheLoop)
{
    // The loop's gain follows the long slider's location, v / 127, from the block after each
    // move (the player ramps to a new gain over one block), and stays after the release.
    constexpr double endBeat = 11.0;
    PerformanceScore score;
    score.touch (0, 0.5, "LongSlider");
    score.level (0, 0.5, "LongSlider", Level::pressure, 50);
    score.level (0, 0.5, "LongSlider", Level::width, 30);
    score.level (0, 0.5, "LongSlider", Level::location, 64);
    score.level (0, 3.5, "LongSlider", Level::location, 20);
    score.level (0, 6.5, "LongSlider", Level::location, 127);
    score.level (0, 8.0, "LongSlider", Level::location, 1);
    score.release (0, 9.0, "LongSlider");

    const auto file = read (score, endBeat);
    const auto out = renderOk (score, endBeat);
    const auto& loop = loopAlone (endBeat);
    ASSERT_EQ (out.audio.getNumSamples(), loop.getNumSamples());
    ASSERT_GT (RenderTestKit::difference (out.audio, loop).getMagnitude (0, loop.getNumSamples()), 0.0f)
        << "the long slider changed the loop at all (the surface's dispatch and the long slider set its gain)";

    std::vector<std::pair<juce::int64, float>> gains { { 0, 1.0f } }; // from sample, gain

    for (const auto& e : file.events)
        if (e.message.isController() && e.message.getControllerNumber() == 10)
            gains.push_back ({ blockStartAt (e.time) + block, (float) e.message.getControllerValue() / 127.0f });

    for (size_t g = 0; g < gains.size(); ++g)
    {
        const auto from = gains[g].first;
        const auto to = g + 1 < gains.size() ? gains[g + 1].first - block : (juce::int64) out.audio.getNumSamples();
        int compared = 0;

        for (int c = 0; c < 2; ++c)
        {
            for (auto i = from; i < to; ++i)
            {
                const auto expected = loop.getSample (c, (int) i) * gains[g].second;
                ASSERT_NEAR (out.audio.getSample (c, (int) i), expected, 1.0e-6f * std::abs (expected))
                    << "gain " << gains[g].second << " at sample " << i;
                compared += expected != 0.0f ? 1 : 0;
            }
        }

        EXPECT_GT (compared, 10000) << "gain " << gains[g].second;
    }
}

TEST (RenderBehaviour, MuteSilencesBothSourcesAndStopsTheGridCount)
{
    // A pad repeating in thirty-seconds over the loop; muted from 3.3 s to 5.1 s. While muted
    // nothing sounds; after it the render goes on exactly where it stopped, as if the muted
    // time had not passed: the loop and the pad's grid both resume their count.
    constexpr double endBeat = 13.0;
    PerformanceScore score;
    score.padTouch (0, 0.5, 10, 100, 100, 125);

    const auto plain = renderOk (score, endBeat);
    const auto muted = renderOk (score, endBeat, { { 3.3, 5.1 }, {}, false });
    ASSERT_GT (RenderTestKit::difference (plain.audio, loopAlone (endBeat)).getMagnitude (0, plain.audio.getNumSamples()), 0.0f)
        << "the pad was heard at all (the surface's dispatch plays it)";

    const auto from = blockStartAt (RenderTime::fromSeconds (3.3));
    const auto to = blockStartAt (RenderTime::fromSeconds (5.1));
    const auto length = (juce::int64) plain.audio.getNumSamples();

    for (int c = 0; c < 2; ++c)
    {
        for (juce::int64 i = 0; i < from; ++i)
            ASSERT_EQ (muted.audio.getSample (c, (int) i), plain.audio.getSample (c, (int) i)) << i;

        for (auto i = from; i < to; ++i)
            ASSERT_EQ (muted.audio.getSample (c, (int) i), 0.0f) << i;

        for (auto i = to; i < length; ++i)
            ASSERT_EQ (muted.audio.getSample (c, (int) i), plain.audio.getSample (c, (int) (i - (to - from)))) << i;
    }

    EXPECT_GT (plain.audio.getRMSLevel (0, (int) from, (int) (to - from)), 0.01f) << "there was sound to silence";
}

TEST (RenderBehaviour, TheLevelFeedbackFollowsTheRenderedLevel)
{
    // The loop alone, its gain moved by the long slider and muted for a while: every level
    // sent is the loudest sample of the block rendered just before, times 127, truncated.
    constexpr double endBeat = 10.0;
    PerformanceScore score;
    score.touch (0, 2.0, "LongSlider");
    score.level (0, 2.0, "LongSlider", Level::location, 64);
    score.level (0, 5.0, "LongSlider", Level::location, 20);
    score.release (0, 6.0, "LongSlider");

    const auto file = read (score, endBeat);
    const auto out = renderOk (score, endBeat, { { 4.0, 4.5 }, {}, true });

    // A move is heard from the next block on, but sent at once: skip the ticks around one.
    std::vector<juce::int64> moves;

    for (const auto& e : file.events)
        moves.push_back (blockStartAt (e.time));

    int checked = 0;
    std::set<int> values;

    for (const auto& e : out.sent.events)
    {
        if (! e.message.isController() || e.message.getControllerNumber() != 1)
            continue;

        const auto blockEnd = blockStartAt (e.time);

        if (blockEnd == 0 || std::any_of (moves.begin(), moves.end(), [&] (auto m) { return std::abs (m - blockEnd) <= block; }))
            continue;

        const auto peak = out.audio.getMagnitude ((int) blockEnd - block, block);
        EXPECT_EQ (e.message.getControllerValue(), (int) (peak * 127.0f)) << "at " << e.time / ms << " ms";
        values.insert (e.message.getControllerValue());
        ++checked;
    }

    EXPECT_GT (checked, 50);
    EXPECT_GT (values.size(), 5u) << "the level moves";
    EXPECT_TRUE (values.count (0)) << "silence while muted";
}

TEST (RenderBehaviour, APictureShowsTheTouchedElementsAndNothingElse)
{
    // Idle, touched, released: the touched elements change their picture, nothing else does,
    // and letting go brings back the idle picture.
    PerformanceScore score;
    score.padTouch (0, 1.0, 5, 40, 80, 100);
    score.touch (0, 1.0, "HSlider Two");
    score.level (0, 1.0, "HSlider Two", Level::pressure, 90);
    score.level (0, 1.0, "HSlider Two", Level::location, 64);
    score.touch (0, 1.0, "Rotary One");
    score.level (0, 1.0, "Rotary One", Level::pressure, 70);
    score.level (0, 1.0, "Rotary One", Level::location, 30);
    score.touch (0, 1.0, "PlayButton");
    score.level (0, 1.0, "PlayButton", Level::pressure, 80);
    score.touch (0, 1.0, "LongSlider");
    score.level (0, 1.0, "LongSlider", Level::pressure, 60);
    score.level (0, 1.0, "LongSlider", Level::location, 80);
    score.level (0, 1.0, "LongSlider", Level::width, 40);

    for (const auto* control : { "HSlider Two", "Rotary One", "PlayButton", "LongSlider" })
        score.release (0, 3.0, control);

    score.padRelease (0, 3.0, 5);

    auto seconds = [] (double beat) { return std::round (PerformanceScore::secondsFromBeats (beat) * 1000.0) / 1000.0; };
    const auto out = renderOk (score, 4.0, { {}, { seconds (0.5), seconds (2.0), seconds (3.5) } });
    ASSERT_EQ (out.pictures.size(), 3u);

    const auto& idle = out.pictures.begin()->second;
    const auto& touched = std::next (out.pictures.begin())->second;
    const auto& released = out.pictures.rbegin()->second;
    ASSERT_EQ (idle.getWidth(), SurfaceLayout::width);
    ASSERT_EQ (idle.getHeight(), SurfaceLayout::height);

    using K = SurfaceLayout::Kind;
    const std::pair<const char*, juce::Rectangle<int>> elements[] = {
        { "pad 5", padBounds (5) },
        { "horizontal slider Two", boundsOf (K::horizontalSlider, 2) },
        { "rotary One", boundsOf (K::rotary, 1) },
        { "play button", boundsOf (K::playButton, 0) },
        { "long slider", boundsOf (K::longSlider, 0) },
    };

    juce::RectangleList<int> touchedArea;

    for (const auto& [name, bounds] : elements)
    {
        EXPECT_GT (differingPixels (idle, touched, bounds), 50) << name << " looks touched";
        touchedArea.add (bounds);
    }

    int outside = 0;

    for (int y = 0; y < idle.getHeight(); ++y)
        for (int x = 0; x < idle.getWidth(); ++x)
            if (! touchedArea.containsPoint ({ x, y }) && idle.getPixelAt (x, y) != touched.getPixelAt (x, y))
                ++outside;

    EXPECT_EQ (outside, 0) << "pixels changed outside the touched elements";
    EXPECT_EQ (differingPixels (idle, released, idle.getBounds()), 0) << "released, the surface is idle again";
}
