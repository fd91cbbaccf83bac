#include "app/MainAppWindow.h"

#include "app/Instrument.h"
#include "app/MenuBarObject.h"
#include "sound/OutputStage.h"
#include "surface/VornaGraph.h"
#include "widgets/Drawing.h"

#include <VornaAssets.h>

MainAppWindow::MainAppWindow()
    : juce::DocumentWindow (juce::JUCEApplication::getInstance()->getApplicationName(),
                            Drawing::caseGrey,
                            juce::DocumentWindow::allButtons,
                            true)
{
    instrument = std::make_unique<Instrument>();

    // The Audio menu lies inside the window, under the native title bar.
    setMenuBar (&instrument->getMenu(), menuBarHeight);
    setContentNonOwned (&instrument->getSurface(), true);

    setUsingNativeTitleBar (true);
    centreWithSize (windowWidth, windowHeight);
    setVisible (true);

    if (auto* peer = getPeer())
        peer->setIcon (juce::ImageCache::getFromMemory (BinaryData::icon_png, BinaryData::icon_pngSize));

    instrument->linkDevice();

    // Without a sound card this opens no device; the program then runs silently.
    deviceManager.addAudioCallback (&instrument->getOutput());
    deviceManager.initialise (2, 2, nullptr, true, {}, nullptr);

    instrument->startPeriodicWork();
}

MainAppWindow::~MainAppWindow()
{
    // The device stops calling the sources before any of them goes.
    deviceManager.removeAudioCallback (&instrument->getOutput());

    clearContentComponent();
    setMenuBar (nullptr, 0);
    instrument = nullptr;

    // The device manager goes with the members.
}

void MainAppWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
