#pragma once

#include "surface/SurfaceLayout.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Instrument;

//==============================================================================
/**
    The main window. It builds the program's objects (the Instrument), shows the surface
    under the Audio menu, gives the output stage to the audio device and starts the
    device link; it tears them down in the reverse sense, the audio device's callback
    first, so that no audio source goes while the device can still call it.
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

private:
    juce::AudioDeviceManager deviceManager;
    std::unique_ptr<Instrument> instrument;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainAppWindow)
};
