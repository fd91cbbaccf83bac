#pragma once

#include "clock/Clock.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iosfwd>
#include <memory>

class AboutVornaDemo;
class AudioEngine;
class BandFilterSource;
class ClockTimer;
class FramePacer;
class MenuBarObject;
class MidiManager;
class MidiPorts;
class MouseMask;
class OutputStage;
class PerformanceDesk;
class PluginMessage;
class Sampler;
class VornaGraph;

//==============================================================================
/**
    Every object of the program but the window and the audio device, built and wired in
    a fixed order and torn down in the reverse sense: the Audio menu model with the mute
    flag, the drum loop behind its filter source, the pad sample engine, the output
    stage whose two players play them, the surface with its elements and, over it, the
    plug-in prompt, the credits panel and the mouse mask that drives the panel, and the
    device link that drives the surface.

    All of the program's periodic work runs on one clock that the Instrument owns: the
    device link's port watch and level feedback, the mouse mask's colour targets, and the
    pads' holds, whose deadlines the audio thread reads against the same time. Live the
    clock is the monotonic clock, woken by JUCE timers; offline it is the performance
    time of the renderer, which moves it on and runs the work that falls due.

    The main window puts it on screen and gives the output stage to the audio device;
    an offline renderer plays a recorded performance through the very same objects.

    Threads: built, linked and deleted on the message thread, where its clock's work runs
    too; the output stage renders on the audio thread.
*/
class Instrument
{
public:
    /** Builds the sound sources on the sample set found beside the program, and the surface,
        on the live clock. */
    Instrument();

    /** The same, on the sample set in `sampleSetFolder`. */
    explicit Instrument (const juce::File& sampleSetFolder);

    /** The same on a clock that tells `time`, which the caller moves on and whose due work
        it runs itself (getClock().runDue()); `time` must outlive this. */
    Instrument (const juce::File& sampleSetFolder, const TimeSource& time);

    ~Instrument();

    /** Creates the device link on the system's MIDI ports, writing its port-scan lines to
        standard output, and hands the pads to the engine; with it the performance desk,
        which plays performances in and records takes, and the prompt's link to the demo. */
    void linkDevice();

    /** The same on the system ports `systemPorts`, writing the port-scan lines to
        `console`; both must outlive this. */
    void linkLiveDevice (MidiPorts& systemPorts, std::ostream& console);

    /** The device link alone on `ports`, writing the port-scan lines to `console`; both
        must outlive this. */
    void linkDevice (MidiPorts& ports, std::ostream& console);

    /** Starts the device link's port watch and level feedback: at once, then both every
        100 ms, the port watch first. */
    void startPeriodicWork();

    /** Delivers to the surface every control event message waiting now, without the
        message loop: for a caller that plays MIDI in on the message thread and runs none. */
    void deliverControlEvents();

    /** Toggles the mute, as the Audio menu's Mute and Unmute items do. */
    void toggleMute();

    /** The whole surface as the window shows it, over the window's background. */
    juce::Image snapshot() const;

    //==============================================================================
    MenuBarObject& getMenu() const noexcept          { return *menuBarObject; }
    AudioEngine& getEngine() const noexcept          { return *audioEngine; }
    Sampler& getSampler() const noexcept             { return *sampler; }
    OutputStage& getOutput() const noexcept          { return *output; }
    VornaGraph& getSurface() const noexcept          { return *vornaGraph; }
    PluginMessage& getPrompt() const noexcept        { return *pluginMessage; }
    AboutVornaDemo& getCredits() const noexcept      { return *aboutVornaDemo; }
    MouseMask& getMouseMask() const noexcept         { return *mouseMask; }
    Clock& getClock() noexcept                       { return clock; }

    /** The device link; null until linkDevice. */
    MidiManager* getDeviceLink() const noexcept      { return midiManager.get(); }

    /** What plays performances in and records takes; null but on a live device link. */
    PerformanceDesk* getDesk() const noexcept        { return desk.get(); }

    /** The prompt's "or watch the demo"; null but on a live device link. */
    juce::Button* getDemoLink() const noexcept       { return demoLink.get(); }

    /** The interval of the port watch and of the level feedback. */
    static constexpr ClockTime::Time deviceInterval = ClockTime::fromMilliseconds (100);

private:
    Instrument (const juce::File& sampleSetFolder, std::unique_ptr<TimeSource> liveTime, const TimeSource* time);

    void link (std::unique_ptr<MidiManager>);
    void connectionChecked (bool connected);

    // Declaration order matters: see the destructor. The clock outlives everything that
    // has work on it.
    std::unique_ptr<TimeSource> liveTime;
    Clock clock;
    std::unique_ptr<ClockTimer> clockTimer; // live only

    std::unique_ptr<MenuBarObject> menuBarObject;
    std::unique_ptr<BandFilterSource> samplerFilter;
    Sampler* sampler = nullptr; // owned by samplerFilter
    std::unique_ptr<OutputStage> output;
    std::unique_ptr<AudioEngine> audioEngine;
    std::unique_ptr<VornaGraph> vornaGraph;
    std::unique_ptr<PluginMessage> pluginMessage;
    std::unique_ptr<AboutVornaDemo> aboutVornaDemo;
    std::unique_ptr<MouseMask> mouseMask;
    std::unique_ptr<juce::HyperlinkButton> demoLink;

    // The ports go after the desk, the desk after the device link that uses its ports.
    std::unique_ptr<MidiPorts> systemPorts;
    std::unique_ptr<PerformanceDesk> desk;
    std::unique_ptr<FramePacer> framePacer; // live only; listens to the device link
    std::unique_ptr<MidiManager> midiManager;

    std::unique_ptr<Clock::Job> portWatch, levelFeedback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Instrument)
};
