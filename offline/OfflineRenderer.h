#pragma once

#include "clock/ManualTime.h"
#include "performance/PerformanceFile.h"
#include "offline/RenderPorts.h"
#include "offline/RenderTime.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

class Instrument;

//==============================================================================
/**
    Plays a recorded performance through the program's own objects (the Instrument,
    built and wired as the window builds it) on a performance clock of its own, talking
    to nothing but the Instrument and its output stage.

    Nothing runs on the wall clock and no message loop runs. The Instrument's clock tells
    performance time, which the renderer moves on in blocks of 512 samples at 44100 Hz.
    Before each block it hands over, in time order, what is due before the block ends:

    - the Instrument's periodic work, at the times its clock says it is due: the device
      link's port watch and level feedback every 100 ms from time 0 (the first port
      watch opens the controller's ports and sends the preset command);
    - each recorded message, to the device link through the controller's input port,
      then the control event messages it made, delivered to the surface at once;
    - the Audio menu's mute and unmute, when asked for.

    At equal times they come in that order. Then the time moves on to the last moment
    before the block's end, and the program's audio output for the block is rendered by
    the output stage, exactly as the audio device would ask for it: a pad touched at t
    enters repeat mode in the first block that ends after t + 353 ms, as the engine reads
    the pad's deadline against that time. A whole render (run) takes the output stage's
    latency (its limiter's look-ahead) out of the sound it hands on, so that its sample
    n is the performance's time n.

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

    /** The Instrument's clock tells this time. */
    ManualTime performanceTime;
    RenderPorts ports { performanceTime };

    /** The device link writes its port-scan lines here: nowhere. */
    std::ostream silentConsole { nullptr };

    std::unique_ptr<Instrument> instrument;

    const std::vector<PerformanceFile::Event>& events;
    const RenderTime::Time length;
    std::vector<RenderTime::Time> muteToggles;

    size_t nextEvent = 0;
    size_t nextMuteToggle = 0;

    juce::int64 nextBlockStart = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OfflineRenderer)
};
