#pragma once

#include "app/PerformancePlayer.h"
#include "clock/Clock.h"
#include "performance/PlaybackPorts.h"
#include "performance/TakeRecorder.h"

#include <functional>

class MidiManager;
class Sampler;

//==============================================================================
/**
    What the window does with performances. Without the controller it plays one in, the
    demo or a Standard MIDI File the user picks, through the playback ports as if the
    controller sent it; a controller plugged in meanwhile takes over. With the controller
    it records what the controller sends as a take in the user's music folder, until the
    user stops it, the controller goes or the program ends.

    A performance starts on the drum loop's next bar, as the renderer's starts with the
    loop. What goes wrong (a damaged file, a folder that cannot be written, a full disk)
    is reported through onProblem, in one sentence; onChange tells of every change of
    what plays or records.

    Message thread only. It holds the ports that the device link uses, so it is made
    before the device link and goes after it.
*/
class PerformanceDesk
{
public:
    /** Over the system's ports `systemPorts`, on `clock`, with the loop `sampler` for
        its bars; all must outlive it. */
    PerformanceDesk (MidiPorts& systemPorts, Clock& clock, const Sampler& sampler);
    ~PerformanceDesk();

    /** The ports the device link is to use: the system's and the playback ports. */
    MidiPorts& getPorts() noexcept  { return ports; }

    /** The device link over getPorts(); set once it is made. */
    void setDeviceLink (MidiManager* link) noexcept  { deviceLink = link; }

    /** Called by every port watch with whether the device link holds both ports. */
    void portsChecked (bool connected);

    //==============================================================================
    /** Plays the demo performance installed with the program. */
    void playDemo();

    /** Plays the Standard MIDI File `file`; a file the strict reader refuses is not played. */
    void playFile (const juce::File& file);

    /** Stops the playback, releasing everything it touched. */
    void stopPlaying();

    /** Starts recording a take in the user's music folder. */
    void startRecording();

    /** Ends the take. */
    void stopRecording();

    /** Stops both, as the program ends. */
    void stopAll();

    bool isPlaying() const noexcept              { return player.isPlaying(); }
    bool isRecording() const noexcept            { return recorder.isRecording(); }
    bool isControllerConnected() const noexcept  { return controllerConnected; }
    bool canPlay() const noexcept                { return ! controllerConnected; }
    bool canRecord() const noexcept              { return controllerConnected && ! isRecording(); }

    /** The take being recorded, or the last one. */
    juce::File getTakeFile() const  { return lastTake; }

    /** Where the takes go; the user's music folder's unless set (for tests). */
    void setTakesFolder (const juce::File& folder)  { takesFolder = folder; }

    /** The demo performance: beside the program, or installed beside its sample set. */
    static juce::File findDemo();

    /** Where a program at `program` looks for its demo, in order. */
    static juce::Array<juce::File> demoPlacesBeside (const juce::File& program);

    /** The interval at which a take is written to the disk. */
    static constexpr ClockTime::Time flushInterval = ClockTime::fromMilliseconds (250);

    std::function<void (const juce::String& sentence)> onProblem;
    std::function<void()> onChange;

private:
    void play (const PerformanceFile& performance);
    void endPlayback();
    void flushTake();
    void endTake (const juce::Result&);
    void report (const juce::String& sentence);
    void changed();

    Clock& clock;
    const Sampler& sampler;
    TakeRecorder recorder;
    PlaybackPorts ports;
    PerformancePlayer player;
    Clock::Job takeFlush;
    MidiManager* deviceLink = nullptr;

    bool controllerConnected = false;
    juce::File takesFolder, lastTake;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PerformanceDesk)
};
