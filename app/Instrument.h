#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iosfwd>
#include <memory>

class AboutVornaDemo;
class AudioEngine;
class BandFilterSource;
class MenuBarObject;
class MidiManager;
class MidiPorts;
class MouseMask;
class OutputStage;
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

    The main window puts it on screen and gives the output stage to the audio device;
    an offline renderer plays a recorded performance through the very same objects.

    Threads: built, linked and deleted on the message thread; the output stage renders
    on the audio thread.
*/
class Instrument
{
public:
    /** Builds the sound sources on the sample set found beside the program, and the surface. */
    Instrument();

    /** The same, on the sample set in `sampleSetFolder`. */
    explicit Instrument (const juce::File& sampleSetFolder);

    ~Instrument();

    /** Creates the device link on the system's MIDI ports, writing its port-scan lines to
        standard output, and hands the pads to the engine. */
    void linkDevice();

    /** The same on `ports`, writing the port-scan lines to `console`; both must outlive this. */
    void linkDevice (MidiPorts& ports, std::ostream& console);

    /** Starts the device link's port watch and level feedback, both every 100 ms. */
    void startTimers();

    //==============================================================================
    MenuBarObject& getMenu() const noexcept          { return *menuBarObject; }
    AudioEngine& getEngine() const noexcept          { return *audioEngine; }
    Sampler& getSampler() const noexcept             { return *sampler; }
    OutputStage& getOutput() const noexcept          { return *output; }
    VornaGraph& getSurface() const noexcept          { return *vornaGraph; }
    PluginMessage& getPrompt() const noexcept        { return *pluginMessage; }
    AboutVornaDemo& getCredits() const noexcept      { return *aboutVornaDemo; }
    MouseMask& getMouseMask() const noexcept         { return *mouseMask; }

    /** The device link; null until linkDevice. */
    MidiManager* getDeviceLink() const noexcept      { return midiManager.get(); }

    /** The timer ids of the device link's port watch and level feedback. */
    static constexpr int portWatchTimer = 0;
    static constexpr int levelFeedbackTimer = 1;
    static constexpr int deviceTimerInterval = 100;

private:
    void link (std::unique_ptr<MidiManager>);

    // Declaration order matters: see the destructor.
    std::unique_ptr<MenuBarObject> menuBarObject;
    std::unique_ptr<BandFilterSource> samplerFilter;
    Sampler* sampler = nullptr; // owned by samplerFilter
    std::unique_ptr<OutputStage> output;
    std::unique_ptr<AudioEngine> audioEngine;
    std::unique_ptr<VornaGraph> vornaGraph;
    std::unique_ptr<PluginMessage> pluginMessage;
    std::unique_ptr<AboutVornaDemo> aboutVornaDemo;
    std::unique_ptr<MouseMask> mouseMask;
    std::unique_ptr<MidiManager> midiManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Instrument)
};
