// Writes the demo performance, examples/demo-performance.mid: about 45 seconds of a player
// on the controller, in time with the drum loop (97.5 beats per minute, D minor).
//
//     MakeDemoPerformance examples/demo-performance.mid
//
// The file is committed; a test checks that this program still writes exactly it.
//
// What it plays, bar by bar (a bar is four beats of the loop, 2.46 s):
//
//   1-2    the loop alone, pads tapped over it: rimshots, claps; the controller reports its
//          preset and the program answers
//   3-6    keys chords (Dm7 Gm7 Bbmaj7 Am7) and a bass line: pads held into repeat, the
//          finger on banks 3 and 2, quarters and eighths; their first touches are the toms
//          and kicks of bank 0, as pickups; the bass presses harder into sixteenths
//   7-8    the build: a ride held with the pressure climbing through all four bands while
//          the finger crosses the four banks (ride, triangle, bell, glass), a horizontal
//          slider sweeping a narrow band up, the long slider fading the loop out
//   9-12   the breakdown: no loop; keys; both rotaries sing a two-part line with pressure
//          gliding between the notes and the angle moving their LFO; a vertical slider
//          sweeps a wide band slowly
//   13-14  the long slider fades the loop back in; the bass returns; claps
//   15-18  the finale: crash and cabasa sixteenths, keys and bass pushing into eighths and
//          sixteenths, a horizontal slider sweep, the buttons cheering; the loop fades out
//          under a last crash and the crowd
//
// The mode button has no messages and stays untouched.

#include "tools/demo/PerformanceScore.h"

#include <iostream>

namespace
{
using Level = PerformanceScore::Level;

// Parts: one track each.
enum Part
{
    controller,
    leftHand,  // keys, riser, cabasa
    rightHand, // bass, taps
    sliders,
    longSlider,
    rotaries,
    buttons
};

const juce::StringArray partNames { "controller", "pads, left hand", "pads, right hand", "sliders",
                                    "long slider", "rotaries", "buttons" };

constexpr double bar (double n) { return 4.0 * n; }

// Pressures in the four repeat bands: quarters, eighths, sixteenths, thirty-seconds.
constexpr int quarters = 30;
constexpr int eighths = 70;
constexpr int sixteenths = 105;
constexpr int thirtySeconds = 124;

// The finger's place on a pad for each bank (the controller's Y grows upwards).
struct Place
{
    int x, y;
};

constexpr Place bankPlace[4] = { { 30, 100 }, { 100, 100 }, { 30, 30 }, { 100, 30 } };

// Pads of bank 3 (keys) and bank 2 (bass) that the chord progression uses.
constexpr int keysDm7 = 8, keysGm7 = 9, keysBbmaj7 = 10, keysAm7 = 11;
constexpr int bassD = 0, bassF = 1, bassG = 2, bassA = 3;

/** A pad held into repeat in `bank`: touched a beat ahead so that the hold (353 ms, under
    six tenths of a beat) is over before `firstBeat`, released at `releaseBeat`. */
void hold (PerformanceScore& score, int part, int pad, int bank, int pressure, double firstBeat, double releaseBeat,
           double lead = 1.0)
{
    score.padTouch (part, firstBeat - lead, pad, bankPlace[bank].x, bankPlace[bank].y, pressure);
    score.padRelease (part, releaseBeat, pad);
}

/** A pad tapped: a bank-0 hit, let go before the hold would start repeating. */
void tapPad (PerformanceScore& score, int part, int pad, double beat, int pressure = 90, double length = 0.4)
{
    score.padTouch (part, beat, pad, 40, 90, pressure);
    score.padPressure (part, beat + length / 2, pad, pressure / 2);
    score.padRelease (part, beat + length, pad);
}

/** One bar of keys on the beat (the chord of `keysPad`) with its bass in eighths. */
void chordBar (PerformanceScore& score, int n, int keysPad, int bassPad, bool withBass = true)
{
    hold (score, leftHand, keysPad, 3, quarters, bar (n), bar (n + 1) - 0.5);

    if (withBass)
        hold (score, rightHand, bassPad, 2, eighths, bar (n), bar (n + 1) - 0.25, 0.75);
}

/** A rotary's pressure gliding to a new pitch over a sixteenth. */
void glide (PerformanceScore& score, double beat, const char* rotary, int from, int to)
{
    score.sweep (rotaries, beat, beat + 0.25, rotary, Level::pressure, from, to, 1.0 / 32.0);
}

PerformanceScore makeDemo()
{
    PerformanceScore score (partNames, "Vorna Demo Lab: demo performance");

    //==========================================================================
    // Bars 1-2: the loop alone, with pads tapped over it.
    score.presetReport (controller, 0.25);

    for (double beat : { 1.5, 3.75, 5.5, 6.75 })
        tapPad (score, rightHand, 4, beat, 80, 0.3); // rimshot

    tapPad (score, rightHand, 5, 7.0, 100, 0.3);     // clap
    tapPad (score, rightHand, 5, 7.5, 70, 0.3);

    //==========================================================================
    // Bars 3-6: the progression.
    chordBar (score, 2, keysDm7, bassD);
    chordBar (score, 3, keysGm7, bassG);
    chordBar (score, 4, keysBbmaj7, bassF);
    chordBar (score, 5, keysAm7, bassA);

    // The bass pushes into sixteenths over bar 6.
    score.padPressureSweep (rightHand, bar (5) + 1.0, bar (5) + 3.0, bassA, eighths, sixteenths, 0.25);

    //==========================================================================
    // Bars 7-8: the build.
    chordBar (score, 6, keysDm7, bassD, false);
    chordBar (score, 7, keysGm7, bassG, false);
    hold (score, rightHand, bassD, 2, sixteenths, bar (6), bar (8) - 0.25, 0.75);

    // The riser: pad 13 through every band and every bank.
    {
        constexpr int riser = 13;
        hold (score, leftHand, riser, 0, quarters, bar (6), bar (8) - 0.1);
        score.padPressureSweep (leftHand, bar (6), bar (8) - 0.5, riser, quarters, thirtySeconds, 0.25);

        for (int bank = 1; bank < 4; ++bank)
            score.padPosition (leftHand, bar (6) + 2.0 * bank - 0.1, riser, bankPlace[bank].x, bankPlace[bank].y);
    }

    // A narrow band swept up, pressed harder as it climbs.
    score.touch (sliders, bar (6), "HSlider One");
    score.level (sliders, bar (6), "HSlider One", Level::pressure, 60);
    score.sweep (sliders, bar (6), bar (8) - 0.5, "HSlider One", Level::location, 10, 120, 1.0 / 8.0);
    score.sweep (sliders, bar (6), bar (8) - 0.5, "HSlider One", Level::pressure, 60, 120, 1.0 / 2.0);
    score.release (sliders, bar (8) - 0.25, "HSlider One");

    // The loop fades out over bar 8.
    score.touch (longSlider, bar (7), "LongSlider");
    score.level (longSlider, bar (7), "LongSlider", Level::pressure, 70);
    score.level (longSlider, bar (7), "LongSlider", Level::width, 20);
    score.sweep (longSlider, bar (7), bar (8) - 0.25, "LongSlider", Level::location, 127, 0, 1.0 / 8.0);
    score.sweep (longSlider, bar (7), bar (8) - 0.25, "LongSlider", Level::width, 20, 60, 1.0 / 2.0);
    score.release (longSlider, bar (8), "LongSlider");

    //==========================================================================
    // Bars 9-12: the breakdown, without the loop.
    chordBar (score, 8, keysDm7, bassD, false);
    chordBar (score, 9, keysGm7, bassG, false);
    chordBar (score, 10, keysBbmaj7, bassF, false);
    chordBar (score, 11, keysAm7, bassA, false);

    // Rotary Zero sings 150-250 Hz, Rotary One 300-400 Hz: pressure 89 is A3, 106 B flat 3,
    // 58 G3; 63 is F4, 117 G4, 38 E4. Locations 3 and 7 pulse in eighths and sixteenths.
    score.touch (rotaries, bar (8), "Rotary Zero");
    score.level (rotaries, bar (8), "Rotary Zero", Level::pressure, 89);
    score.level (rotaries, bar (8), "Rotary Zero", Level::location, 3);
    score.touch (rotaries, bar (8) + 0.5, "Rotary One");
    score.level (rotaries, bar (8) + 0.5, "Rotary One", Level::pressure, 63);
    score.level (rotaries, bar (8) + 0.5, "Rotary One", Level::location, 7);

    glide (score, bar (9) - 0.25, "Rotary Zero", 89, 106);
    glide (score, bar (9) - 0.125, "Rotary One", 63, 117);
    score.sweep (rotaries, bar (9), bar (10), "Rotary Zero", Level::location, 3, 7, 0.25);

    glide (score, bar (10) - 0.25, "Rotary Zero", 106, 89);
    glide (score, bar (10) - 0.125, "Rotary One", 117, 63);
    score.sweep (rotaries, bar (10), bar (11), "Rotary One", Level::location, 7, 20, 0.25);
    glide (score, bar (10) + 2.0, "Rotary Zero", 89, 106);
    glide (score, bar (10) + 3.0, "Rotary Zero", 106, 89);

    glide (score, bar (11) - 0.25, "Rotary Zero", 89, 58);
    glide (score, bar (11) - 0.125, "Rotary One", 63, 38);
    score.sweep (rotaries, bar (11), bar (12), "Rotary One", Level::location, 20, 3, 0.25);
    glide (score, bar (11) + 2.0, "Rotary Zero", 58, 89);

    score.release (rotaries, bar (12) - 0.25, "Rotary One");
    score.release (rotaries, bar (12), "Rotary Zero");

    // A wide band wanders up and back under the tones.
    score.touch (sliders, bar (10), "VSlider Two");
    score.level (sliders, bar (10), "VSlider Two", Level::pressure, 15);
    score.sweep (sliders, bar (10), bar (11), "VSlider Two", Level::location, 30, 90, 1.0 / 8.0);
    score.sweep (sliders, bar (11), bar (12) - 0.5, "VSlider Two", Level::location, 90, 40, 1.0 / 8.0);
    score.release (sliders, bar (12) - 0.25, "VSlider Two");

    //==========================================================================
    // Bars 13-14: the loop fades back in.
    score.touch (longSlider, bar (12), "LongSlider");
    score.level (longSlider, bar (12), "LongSlider", Level::pressure, 90);
    score.level (longSlider, bar (12), "LongSlider", Level::width, 40);
    score.sweep (longSlider, bar (12), bar (14) - 0.5, "LongSlider", Level::location, 0, 127, 1.0 / 8.0);
    score.release (longSlider, bar (14), "LongSlider");

    chordBar (score, 12, keysDm7, bassD);
    chordBar (score, 13, keysGm7, bassG);

    for (double beat : { 1.0, 3.0 })
        tapPad (score, rightHand, 5, bar (13) + beat, 100, 0.3); // claps

    //==========================================================================
    // Bars 15-18: the finale.
    chordBar (score, 14, keysBbmaj7, bassF);
    chordBar (score, 15, keysAm7, bassA);
    chordBar (score, 16, keysDm7, bassD);

    // The keys press into eighths in bar 17, the bass into sixteenths.
    score.padPressure (leftHand, bar (16) + 0.5, keysDm7, eighths);
    score.padPressure (rightHand, bar (16) + 0.5, bassD, sixteenths);

    // Crash on the downbeat, then cabasa sixteenths from the same pad (bank 1).
    hold (score, leftHand, 12, 1, sixteenths, bar (14) + 0.75, bar (17) - 0.1, 0.75);
    score.padPressure (leftHand, bar (16), 12, thirtySeconds);

    // A narrow band sweeps down through the last bars.
    score.touch (sliders, bar (16), "HSlider Three");
    score.level (sliders, bar (16), "HSlider Three", Level::pressure, 90);
    score.sweep (sliders, bar (16), bar (17) - 0.5, "HSlider Three", Level::location, 120, 20, 1.0 / 8.0);
    score.release (sliders, bar (17) - 0.25, "HSlider Three");

    // The buttons cheer.
    const char* const cheering[] = { "PlayButton", "UpButton Zero", "RightButton Two", "RhombusButton",
                                     "LeftButton One", "DownButton One", "RecordButton", "StopButton",
                                     "RightButton Zero", "LeftButton Three", "UpButton One", "DownButton Zero" };
    const double cheerBeats[] = { bar (15) + 3.0, bar (16) + 1.0, bar (16) + 2.5, bar (16) + 3.0,
                                  bar (17), bar (17) + 0.5, bar (17) + 1.0, bar (17) + 1.5,
                                  bar (17) + 2.0, bar (17) + 2.5, bar (17) + 3.0, bar (17) + 3.5 };

    for (size_t i = 0; i < std::size (cheering); ++i)
        score.tap (buttons, cheerBeats[i], cheering[i], 60 + (int) (i * 5) % 60, 0.375);

    // The ending: a crash on the last downbeat, the loop fading out under the crowd.
    tapPad (score, rightHand, 12, bar (17), 120, 0.55);
    score.touch (longSlider, bar (17), "LongSlider");
    score.level (longSlider, bar (17), "LongSlider", Level::pressure, 60);
    score.sweep (longSlider, bar (17), bar (18), "LongSlider", Level::location, 127, 0, 1.0 / 8.0);
    score.release (longSlider, bar (18), "LongSlider");

    return score;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: MakeDemoPerformance FILE.mid\n";
        return 2;
    }

    // It ends as the loop's fade-out and the last cheer do.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! makeDemo().writeTo (file, bar (18) + 0.5))
    {
        std::cerr << "MakeDemoPerformance: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
