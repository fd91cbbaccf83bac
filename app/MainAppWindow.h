#pragma once

#include "clock/Clock.h"
#include "surface/SurfaceLayout.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AudioSettings;
class Instrument;
class ProblemNotice;
class RecordingMark;
class SurfaceFrame;

//==============================================================================
/**
    The main window. It builds the program's objects (the Instrument), shows the surface
    under the Audio menu, opens the audio device for output on the settings the user
    chose, gives the output stage to it and starts the device link; it tears them down in
    the reverse sense, the audio device's callback first, so that no audio source goes
    while the device can still call it.

    The window can be resized and maximised: the surface scales with it, keeping its
    proportions. What keeps the program from playing (no audio device, missing samples)
    shows in a note over the surface, and so does a performance that cannot be played or a
    take that cannot be written. The Performance menu plays performances in while the
    controller is missing and records takes while it is there; a mark over the surface
    shows while a take is recorded. Keys: Ctrl+Q quits; F10 and Alt+A open the Audio menu.
*/
class MainAppWindow : public juce::DocumentWindow
{
public:
    /** The window's size under the native title bar: a 20-pixel menu bar over the surface. */
    static constexpr int menuBarHeight = 20;
    static constexpr int windowWidth = SurfaceLayout::width;
    static constexpr int windowHeight = SurfaceLayout::height + menuBarHeight;

    /** The smallest window: the surface at three quarters of its size. */
    static constexpr int minimumWidth = SurfaceLayout::width * 3 / 4;
    static constexpr int minimumHeight = SurfaceLayout::height * 3 / 4 + menuBarHeight;

    MainAppWindow();
    ~MainAppWindow() override;

    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress&) override;

    /** Opens the Audio Settings dialog, or brings it to the front. */
    void showAudioSettings();

private:
    void showDeviceProblem();
    void choosePerformance();
    void performancesChanged();
    void keepFirstSize();

    juce::AudioDeviceManager deviceManager;
    std::unique_ptr<AudioSettings> audioSettings;
    std::unique_ptr<Instrument> instrument;
    std::unique_ptr<ProblemNotice> notice;
    std::unique_ptr<SurfaceFrame> frame;
    std::unique_ptr<RecordingMark> recordingMark;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::Component::SafePointer<juce::DialogWindow> settingsDialog;
    std::unique_ptr<Clock::Job> firstSizeCheck;
    int firstSizeChecks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainAppWindow)
};
