#pragma once

#include "surface/ButtonGrid.h"
#include "tools/render/PerformanceFile.h"
#include "tools/render/RenderPorts.h"
#include "tools/render/RenderTime.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

class Instrument;

//==============================================================================
/**
    Plays a recorded performance through the program's own objects (the Instrument,
    built and wired as the window builds it) on a performance clock of its own.

    Nothing runs on the wall clock and no message loop runs. The clock moves in blocks
    of 512 samples at 44100 Hz. Before each block it hands over, in time order, what is
    due before the block ends:

    - the device link's port watch and level feedback, every 100 ms from time 0 (the
      first port watch opens the controller's ports and sends the preset command);
    - each recorded message, to the device link through the controller's input port,
      then the control event messages it made, delivered to the surface at once;
    - each pad's hold timer, every millisecond from the moment its timer was started
      (by a touch) for as long as it runs, so that a hold takes 353 ms of performance
      time exactly;
    - the Audio menu's mute and unmute, when asked for.

    At equal times they come in that order. The program's audio output for the block
    is then rendered by the output stage, exactly as the audio device would ask for it.
    A whole render (run) takes the output stage's latency (its limiter's look-ahead)
    out of the sound it hands on, so that its sample n is the performance's time n.

    A touch that arrives while its pad's hold timer still runs (no release in between)
    starts the hold again in the pad grid; the renderer keeps calling that timer on the
    millisecond grid of the first touch.

    The same performance thus gives the same sound, pictures and outgoing MIDI on any
    machine under any load. Message thread only (the renderer's one thread); the JUCE
    GUI initialiser must exist.
*/
class OfflineRenderer
{
public:
    static constexpr int blockSize = 512;
    static constexpr int numChannels = 2;

    /** Builds the Instrument on the sample set in `sampleSetFolder` and links it to the
        recorded ports. `muteToggles` (sorted) are the times at which the Audio menu's
        mute is toggled. `performance` must outlive the renderer. */
    OfflineRenderer (const juce::File& sampleSetFolder, const PerformanceFile& performance,
                     std::vector<RenderTime::Time> muteToggles = {});
    ~OfflineRenderer();

    //==============================================================================
    /** What a whole render gives; each may be empty. A sink that returns false stops the render. */
    struct Sinks
    {
        /** The output in order, a part of a block at a time: `numSamples` from `start`. */
        std::function<bool (const juce::AudioBuffer<float>& block, int start, int numSamples)> audio;

        /** The surface as drawn at each snapshot time, in order. */
        std::function<bool (RenderTime::Time, const juce::Image&)> snapshot;

        /** Called after each block with the time rendered so far; false stops the render. */
        std::function<bool (RenderTime::Time)> progress;
    };

    /** Renders the whole performance, taking a snapshot at each of `snapshotTimes` (sorted,
        none past the end). Then handles what is due at the very end. False if a sink stopped it. */
    bool run (const std::vector<RenderTime::Time>& snapshotTimes, const Sinks& sinks);

    //==============================================================================
    /** Handles everything due up to and including time `t` (no audio is rendered). */
    void handleUntil (RenderTime::Time t);

    /** Handles everything due before the next block ends, then renders that block into
        `block` (two channels, blockSize samples), as late as the output stage makes it. */
    void renderBlock (juce::AudioBuffer<float>& block);

    /** The sample at which the next block starts. */
    juce::int64 getNextBlockStart() const noexcept  { return nextBlockStart; }

    /** The number of samples of the performance: its length, to the nearest sample. */
    juce::int64 getLengthInSamples() const noexcept;

    /** The whole surface as it is drawn now, over the window's background. */
    juce::Image snapshot() const;

    /** Everything the program sent to the controller so far, with its time. */
    const std::vector<RenderPorts::Sent>& getSent() const noexcept  { return ports.getSent(); }

    Instrument& getInstrument() noexcept  { return *instrument; }

private:
    void renderAudio (juce::AudioBuffer<float>& block);
    void handle (RenderTime::Time limit, bool includeLimit);
    void deliver (const juce::MidiMessage& message);
    void watchHoldTimers();
    void tickHoldTimer (int pad);

    RenderTime::Time now = 0;
    RenderPorts ports { now };

    /** The device link writes its port-scan lines here: nowhere. */
    std::ostream silentConsole { nullptr };

    std::unique_ptr<Instrument> instrument;

    const std::vector<PerformanceFile::Event>& events;
    const RenderTime::Time length;
    std::vector<RenderTime::Time> muteToggles;

    size_t nextEvent = 0;
    size_t nextMuteToggle = 0;
    RenderTime::Time nextDeviceTick = 0;

    /** When each pad's hold timer calls next; -1 while it is not running. */
    std::array<RenderTime::Time, ButtonGrid::numPads> nextHoldTick;

    juce::int64 nextBlockStart = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OfflineRenderer)
};
