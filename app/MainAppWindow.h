#pragma once

#include "surface/SurfaceLayout.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AboutVornaDemo;
class AudioEngine;
class MenuBarObject;
class MidiManager;
class MouseMask;
class PluginMessage;
class Sampler;
class VornaGraph;

//==============================================================================
/**
    The main window. It creates every other object of the program, wires them to
    each other, owns them and tears them down in a fixed order: no audio source goes
    while a player can still call it, the device link goes before the surface it
    sends to, and the engine outlives the surface whose elements call it.
*/
class MainAppWindow : public juce::DocumentWindow
{
public:
    /** The window's size under the native title bar: a 20-pixel menu bar over the surface. */
    static constexpr int menuBarHeight = 20;
    static constexpr int windowWidth = SurfaceLayout::width;
    static constexpr int windowHeight = SurfaceLayout::height + menuBarHeight;

    MainAppWindow();
    ~MainAppWindow() override;

    void closeButtonPressed() override;

    VornaGraph* getSurface() const noexcept { return vornaGraph.get(); }

private:
    // Declaration order matters: see the destructor.
    std::unique_ptr<MenuBarObject> menuBarObject;
    std::unique_ptr<VornaGraph> vornaGraph;
    std::unique_ptr<MidiManager> midiManager;
    std::unique_ptr<PluginMessage> pluginMessage;
    std::unique_ptr<juce::IIRFilterAudioSource> samplerFilter;
    std::unique_ptr<AboutVornaDemo> aboutVornaDemo;
    juce::AudioDeviceManager deviceManager;
    juce::AudioSourcePlayer enginePlayer;
    juce::AudioSourcePlayer loopPlayer;
    std::unique_ptr<AudioEngine> audioEngine;
    Sampler* sampler = nullptr; // owned by samplerFilter
    std::unique_ptr<MouseMask> mouseMask;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainAppWindow)
};
