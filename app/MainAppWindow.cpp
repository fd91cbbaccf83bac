#include "app/MainAppWindow.h"

#include "app/AudioSettings.h"
#include "app/Instrument.h"
#include "app/MenuBarObject.h"
#include "app/PerformanceDesk.h"
#include "app/ProblemNotice.h"
#include "app/RecordingMark.h"
#include "app/SurfaceFrame.h"
#include "sound/AudioEngine.h"
#include "sound/OutputStage.h"
#include "sound/SampleSet.h"
#include "performance/TakeFolder.h"
#include "sound/Sampler.h"
#include "surface/VornaGraph.h"
#include "widgets/Drawing.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <VornaAssets.h>

#include <cstdlib>
#include <iostream>

MainAppWindow::MainAppWindow()
    : juce::DocumentWindow (juce::JUCEApplication::getInstance()->getApplicationName(),
                            Drawing::caseGrey,
                            juce::DocumentWindow::allButtons,
                            false)
{
    const auto sampleSet = SampleSet::findDefaultFolder();
    const auto setFound = sampleSet.isDirectory();

    if (! setFound)
        std::cerr << "VornaDemo: " << SampleSet::describeNotFound (SampleSet::defaultPlaces()).toStdString() << std::endl;

    instrument = std::make_unique<Instrument> (sampleSet);
    auto& surface = instrument->getSurface();

    // Over everything on the surface, the mouse mask included, so that its buttons take clicks.
    notice = std::make_unique<ProblemNotice>();
    notice->onAudioSettings = [this] { showAudioSettings(); };
    surface.addChildComponent (*notice);
    notice->setAlwaysOnTop (true);

    const auto sampleProblems = instrument->getEngine().getSampleProblems() + instrument->getSampler().getSampleProblems();
    notice->setProblem (ProblemNotice::Problem::samples, ProblemNotice::describeSampleProblems (sampleProblems, setFound));

    // The Audio menu lies inside the window, under the native title bar.
    instrument->getMenu().onAudioSettings = [this] { showAudioSettings(); };
    setMenuBar (&instrument->getMenu(), menuBarHeight);

    frame = std::make_unique<SurfaceFrame> (surface);
    setContentNonOwned (frame.get(), true);

    // Set up before the window goes on the desktop: a change of title bar or of resizing
    // on the desktop makes the native window anew, and the window would open three times.
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setResizeLimits (minimumWidth, minimumHeight, 32768, 32768);
    centreWithSize (windowWidth, windowHeight);
    addToDesktop();
    setVisible (true);

    if (auto* peer = getPeer())
        peer->setIcon (juce::ImageCache::getFromMemory (BinaryData::icon_png, BinaryData::icon_pngSize));

    instrument->linkDevice();

    // The Performance menu beside the Audio menu, its problems in the note, and the mark
    // over everything while a take is recorded.
    auto& menu = instrument->getMenu();
    auto* desk = instrument->getDesk();
    menu.desk = desk;
    menu.onPlayPerformance = [this] { choosePerformance(); };
    desk->onProblem = [this] (const juce::String& sentence) { notice->setProblem (ProblemNotice::Problem::performance, sentence); };
    desk->onChange = [this] { performancesChanged(); };
    menu.menuItemsChanged();

    recordingMark = std::make_unique<RecordingMark>();
    surface.addChildComponent (*recordingMark);
    recordingMark->setAlwaysOnTop (true);

    // Output only, on the setup the user chose last; without a sound card no device opens
    // and the program runs silently, saying so.
    deviceManager.addAudioCallback (&instrument->getOutput());
    audioSettings = std::make_unique<AudioSettings> (deviceManager, AudioSettings::defaultFile());
    audioSettings->onChange = [this] { showDeviceProblem(); };
    audioSettings->open();
    showDeviceProblem();

    instrument->startPeriodicWork();

    firstSizeCheck = std::make_unique<Clock::Job> (instrument->getClock(), [this] { keepFirstSize(); });
    firstSizeCheck->start (ClockTime::fromMilliseconds (100));
}

MainAppWindow::~MainAppWindow()
{
    // The dialog shows the device manager.
    if (settingsDialog != nullptr)
        delete settingsDialog.getComponent();

    firstSizeCheck = nullptr;

    // The device stops calling the sources before any of them goes.
    audioSettings = nullptr;
    deviceManager.removeAudioCallback (&instrument->getOutput());

    chooser = nullptr;
    clearContentComponent();
    frame = nullptr;
    setMenuBar (nullptr, 0);
    instrument->getMenu().onAudioSettings = nullptr;
    instrument->getMenu().onPlayPerformance = nullptr;
    instrument->getMenu().desk = nullptr;

    // A take ends with the program, and says so no more.
    if (auto* desk = instrument->getDesk())
    {
        desk->onProblem = nullptr;
        desk->onChange = nullptr;
    }

    recordingMark = nullptr;
    notice = nullptr;
    instrument = nullptr;

    // The device manager goes with the members.
}

void MainAppWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

bool MainAppWindow::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0))
    {
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
        return true;
    }

    // The menu opens with its first item highlighted; the arrow keys and Enter do the rest.
    if (key == juce::KeyPress (juce::KeyPress::F10Key) || key == juce::KeyPress ('a', juce::ModifierKeys::altModifier, 0))
    {
        if (auto* bar = dynamic_cast<juce::MenuBarComponent*> (getMenuBarComponent()))
        {
            bar->showMenu (0);
            return true;
        }
    }

    return juce::DocumentWindow::keyPressed (key);
}

void MainAppWindow::showAudioSettings()
{
    if (settingsDialog != nullptr)
    {
        settingsDialog->toFront (true);
        return;
    }

    // Outputs only, as stereo pairs; no MIDI (the controller is found by itself).
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent> (deviceManager, 0, 0,
                                                                          AudioSettings::numOutputChannels,
                                                                          AudioSettings::numOutputChannels,
                                                                          false, false, true, false);
    selector->setSize (500, 360);
    auto* focus = selector.get();

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (selector.release());
    options.dialogTitle = "Audio Settings";
    options.dialogBackgroundColour = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    options.componentToCentreAround = this;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;

    settingsDialog = options.launchAsync();

    // The first control takes the keyboard; Tab moves on, Escape closes.
    focus->grabKeyboardFocus();
}

void MainAppWindow::keepFirstSize()
{
    // A resizable window with the native title bar can, when the window manager's frame
    // extents arrive late, be grown by about the frame's size as it first shows (seen under
    // load with openbox). For its first two seconds, before anyone can have resized it, the
    // window keeps the size it was opened at; then the check ends for good.
    if (++firstSizeChecks >= 20)
        firstSizeCheck->stop();

    if (isFullScreen() || isMinimised())
        return;

    // A window manager that sizes windows itself (a tiling one) moves it much further.
    const auto dw = std::abs (getWidth() - windowWidth), dh = std::abs (getHeight() - windowHeight);

    if ((dw != 0 || dh != 0) && dw < 64 && dh < 64)
        centreWithSize (windowWidth, windowHeight);
}

void MainAppWindow::showDeviceProblem()
{
    notice->setProblem (ProblemNotice::Problem::audioDevice, audioSettings->getProblem());
}

void MainAppWindow::choosePerformance()
{
    chooser = std::make_unique<juce::FileChooser> ("Play Performance",
                                                  TakeFolder::takesIn (TakeFolder::musicFolder()),
                                                  "*.mid;*.midi;*.smf");

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this] (const juce::FileChooser& chosen)
                          {
                              const auto file = chosen.getResult();

                              if (file != juce::File())
                                  if (auto* desk = instrument->getDesk())
                                      desk->playFile (file);
                          });
}

void MainAppWindow::performancesChanged()
{
    if (auto* desk = instrument->getDesk())
        recordingMark->setVisible (desk->isRecording());

    instrument->getMenu().menuItemsChanged();
}
