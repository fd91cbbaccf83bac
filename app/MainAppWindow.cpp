#include "app/MainAppWindow.h"

#include "app/AboutVornaDemo.h"
#include "app/MenuBarObject.h"
#include "app/MouseMask.h"
#include "app/PluginMessage.h"
#include "device/MidiManager.h"
#include "sound/AudioEngine.h"
#include "sound/Sampler.h"
#include "surface/Pad.h"
#include "surface/VornaGraph.h"
#include "widgets/Drawing.h"

#include <VornaAssets.h>

MainAppWindow::MainAppWindow()
    : juce::DocumentWindow (juce::JUCEApplication::getInstance()->getApplicationName(),
                            Drawing::caseGrey,
                            juce::DocumentWindow::allButtons,
                            true)
{
    // The Audio menu lies inside the window, under the native title bar.
    menuBarObject = std::make_unique<MenuBarObject>();
    setMenuBar (menuBarObject.get(), menuBarHeight);

    // The loop, behind its band-pass filter, on the first player.
    sampler = new Sampler();
    sampler->setMuteFlag (&menuBarObject->muted);
    samplerFilter = std::make_unique<juce::IIRFilterAudioSource> (sampler, true);
    loopPlayer.setSource (samplerFilter.get());
    deviceManager.addAudioCallback (&loopPlayer);
    sampler->setPlayer (&loopPlayer);

    // The pads, buttons and rotaries on the second.
    audioEngine = std::make_unique<AudioEngine>();
    audioEngine->setMuteFlag (&menuBarObject->muted);
    enginePlayer.setSource (audioEngine.get());
    audioEngine->setSamplerFilter (samplerFilter.get());
    deviceManager.addAudioCallback (&enginePlayer);

    vornaGraph = std::make_unique<VornaGraph> (audioEngine.get());
    vornaGraph->setLongSliderSampler (sampler);
    setContentNonOwned (vornaGraph.get(), true);

    pluginMessage = std::make_unique<PluginMessage>();
    vornaGraph->addChildComponent (pluginMessage.get());
    pluginMessage->setTopLeftPosition (0, 0);

    // The credits panel, hidden, and above everything the mask that takes every mouse
    // event over the surface and drives the panel.
    aboutVornaDemo = std::make_unique<AboutVornaDemo>();
    vornaGraph->addChildComponent (aboutVornaDemo.get());
    aboutVornaDemo->setTopLeftPosition (0, 0);

    mouseMask = std::make_unique<MouseMask> (aboutVornaDemo.get());
    vornaGraph->addChildComponent (mouseMask.get());
    mouseMask->setTopLeftPosition (0, 0);

    mouseMask->setVisible (true);
    mouseMask->setAlwaysOnTop (true);
    aboutVornaDemo->setVisible (false);

    setUsingNativeTitleBar (true);
    centreWithSize (windowWidth, windowHeight);
    setVisible (true);

    if (auto* peer = getPeer())
        peer->setIcon (juce::ImageCache::getFromMemory (BinaryData::icon_png, BinaryData::icon_pngSize));

    // The prompt shows while the device link finds the controller missing.
    midiManager = std::make_unique<MidiManager> (audioEngine.get(), [prompt = pluginMessage.get()] (bool connected)
                                                 { prompt->setVisible (! connected); });
    midiManager->addActionListener (vornaGraph.get());
    midiManager->sampler = sampler;

    for (int i = 0; i < 16; ++i)
        audioEngine->pads[(size_t) i] = &vornaGraph->getPad (i)->getValues();

    // Without a sound card this opens no device; the program then runs silently.
    deviceManager.initialise (2, 2, nullptr, true, {}, nullptr);

    midiManager->startTimer (0, 100); // port watch
    midiManager->startTimer (1, 100); // level feedback
}

MainAppWindow::~MainAppWindow()
{
    // No audio source may go while a player can still call it.
    enginePlayer.setSource (nullptr);
    loopPlayer.setSource (nullptr);
    deviceManager.removeAudioCallback (&enginePlayer);
    deviceManager.removeAudioCallback (&loopPlayer);

    samplerFilter = nullptr; // deletes the sampler
    sampler = nullptr;

    // The device link goes before the surface it sends to.
    midiManager = nullptr;

    clearContentComponent();
    vornaGraph = nullptr;

    pluginMessage = nullptr;
    aboutVornaDemo = nullptr;
    mouseMask = nullptr;

    setMenuBar (nullptr, 0);
    menuBarObject = nullptr;

    // The engine, the players and the device manager go with the members.
}

void MainAppWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
