#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

//==============================================================================
/**
    Writes a controller performance as a Standard MIDI File, gesture by gesture: what
    the controller would send when a player touches, presses, moves and releases its
    pads, sliders, rotaries and buttons.

    Time is counted in beats of the drum loop's grid (a quarter of its bar), written at
    960 ticks per beat with the loop's tempo, so that a performance written on beats
    plays in time with the loop. The file is format 1: a first track with the tempo,
    the metre and a title, then one track per part (a part is any list of gestures, for
    instance one hand); format 0 puts everything into one track. Channel messages are
    written with running status. Controls are named as the device link names them
    ("HSlider Two", "LongSlider", "PlayButton").

    Every value is a seven-bit controller value, 0 to 127, as the controller sends it.
*/
class PerformanceScore
{
public:
    /** A performance in one track per part after the tempo track, each named. */
    explicit PerformanceScore (juce::StringArray partNames = { "controller" }, juce::String title = "Vorna performance");

    static constexpr int ticksPerBeat = 960;

    /** The length of a beat in microseconds: a quarter of the loop's bar, rounded. */
    static int microsecondsPerBeat();

    /** The beat at `seconds` from the start, and back. */
    static double beatsFromSeconds (double seconds);
    static double secondsFromBeats (double beats);

    //==============================================================================
    /** The controller's messages, each at a beat in one part. */
    void noteOn (int part, double beat, int note, int velocity = 100);
    void noteOff (int part, double beat, int note);
    void controller (int part, double beat, int number, int value);
    void sysEx (int part, double beat, const std::vector<juce::uint8>& dataBetweenF0AndF7);

    //==============================================================================
    /** The level that a controller carries. */
    enum class Level
    {
        pressure,
        location,
        width
    };

    /** A named control touched (its note on) or released (its note off). */
    void touch (int part, double beat, const juce::String& control);
    void release (int part, double beat, const juce::String& control);

    /** A named control's pressure, location or width. */
    void level (int part, double beat, const juce::String& control, Level which, int value);

    /** The level moving from `from` to `to` between two beats, one value every `step`
        beats (both ends included; a value equal to the one before is not sent again). */
    void sweep (int part, double fromBeat, double toBeat, const juce::String& control, Level which,
                int from, int to, double step = 1.0 / 16.0);

    /** A pad (0 to 15) touched at X, Y and pressure; the controller's Y grows upwards. */
    void padTouch (int part, double beat, int pad, int x, int y, int pressure);
    void padRelease (int part, double beat, int pad);
    void padPressure (int part, double beat, int pad, int pressure);
    void padPosition (int part, double beat, int pad, int x, int y);

    /** A pad's pressure moving between two beats, one value every `step` beats. */
    void padPressureSweep (int part, double fromBeat, double toBeat, int pad, int from, int to, double step = 1.0 / 16.0);

    /** A button tapped: touched with a pressure, released `length` beats later. */
    void tap (int part, double beat, const juce::String& control, int pressure = 90, double length = 0.25);

    /** The controller's preset report, which the program answers with its preset command. */
    void presetReport (int part, double beat);

    //==============================================================================
    /** The file, ending every track at `endBeat` (no earlier than its last event). */
    juce::MemoryBlock toMidiFile (double endBeat, int format = 1) const;

    /** Writes the file; false if it cannot. */
    bool writeTo (const juce::File& file, double endBeat, int format = 1) const;

    /** The controller numbers of a named control; asserts that the name is one. */
    struct Numbers
    {
        int note, pressure, location, width;
    };

    static Numbers numbersOf (const juce::String& control);

private:
    struct Event
    {
        juce::int64 tick;
        std::vector<juce::uint8> bytes; // a channel message, or F0 and the System Exclusive data with F7
    };

    static juce::int64 tickAt (double beat);
    void add (int part, double beat, std::vector<juce::uint8> bytes);

    juce::String title;
    juce::StringArray partNames;
    std::vector<std::vector<Event>> parts;
};
