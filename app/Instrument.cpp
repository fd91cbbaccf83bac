#include "app/Instrument.h"

#include "app/AboutVornaDemo.h"
#include "app/ClockTimer.h"
#include "app/FramePacer.h"
#include "app/MenuBarObject.h"
#include "app/MouseMask.h"
#include "app/PerformanceDesk.h"
#include "app/PluginMessage.h"
#include "clock/MonotonicTime.h"
#include "device/JuceMidiPorts.h"
#include "device/MidiManager.h"
#include "sound/AudioEngine.h"
#include "sound/BandFilterSource.h"
#include "sound/OutputStage.h"
#include "sound/SampleSet.h"
#include "sound/Sampler.h"
#include "surface/Pad.h"
#include "surface/VornaGraph.h"
#include "widgets/Drawing.h"
#include "widgets/SurfaceRenderer.h"

#include <iostream>

Instrument::Instrument() : Instrument (SampleSet::findDefaultFolder()) {}

Instrument::Instrument (const juce::File& sampleSetFolder)
    : Instrument (sampleSetFolder, std::make_unique<MonotonicTime>(), nullptr)
{
}

Instrument::Instrument (const juce::File& sampleSetFolder, const TimeSource& time)
    : Instrument (sampleSetFolder, nullptr, &time)
{
}

Instrument::Instrument (const juce::File& sampleSetFolder, std::unique_ptr<TimeSource> live, const TimeSource* time)
    : liveTime (std::move (live)),
      clock (time != nullptr ? *time : *liveTime)
{
    // Live, JUCE timers wake the clock in time for the work next due.
    if (liveTime != nullptr)
        clockTimer = std::make_unique<ClockTimer> (clock);

    menuBarObject = std::make_unique<MenuBarObject>();
    output = std::make_unique<OutputStage>();

    // The loop, behind the filter source the sliders sweep, on the first player.
    auto loop = std::make_unique<Sampler> (sampleSetFolder);
    sampler = loop.get();
    sampler->setMuteFlag (&menuBarObject->muted);
    samplerFilter = std::make_unique<BandFilterSource> (std::move (loop));
    output->loopPlayer.setSource (samplerFilter.get());
    sampler->setPlayer (&output->loopPlayer);

    // The pads, buttons and rotaries on the second.
    audioEngine = std::make_unique<AudioEngine> (sampleSetFolder);
    audioEngine->setMuteFlag (&menuBarObject->muted);
    output->enginePlayer.setSource (audioEngine.get());
    audioEngine->setSamplerFilter (samplerFilter.get());

    // The surface, and the prompt over it.
    vornaGraph = std::make_unique<VornaGraph> (audioEngine.get(), clock.getTime());
    vornaGraph->setLongSliderSampler (sampler);
    vornaGraph->setSize (SurfaceLayout::width, SurfaceLayout::height);

    pluginMessage = std::make_unique<PluginMessage>();
    vornaGraph->addChildComponent (*pluginMessage);
    pluginMessage->setTopLeftPosition (0, 0);

    // Above the prompt the credits panel, hidden, and above everything the mask that takes
    // every mouse event over the surface and drives the panel.
    aboutVornaDemo = std::make_unique<AboutVornaDemo>();
    vornaGraph->addChildComponent (*aboutVornaDemo);
    aboutVornaDemo->setTopLeftPosition (0, 0);

    mouseMask = std::make_unique<MouseMask> (aboutVornaDemo.get(), clock);
    vornaGraph->addChildComponent (*mouseMask);
    mouseMask->setTopLeftPosition (0, 0);

    mouseMask->setVisible (true);
    mouseMask->setAlwaysOnTop (true);
    aboutVornaDemo->setVisible (false);
}

Instrument::~Instrument()
{
    // The periodic work stops before the objects it works on go.
    portWatch = nullptr;
    levelFeedback = nullptr;

    // No audio source may go while a player can still call it.
    output->enginePlayer.setSource (nullptr);
    output->loopPlayer.setSource (nullptr);

    samplerFilter = nullptr; // deletes the sampler
    sampler = nullptr;

    // A take ends and a performance lets go of what it touched while the device link is there.
    if (desk != nullptr)
        desk->stopAll();

    // The device link goes before the surface it sends to, and before the ports it holds.
    midiManager = nullptr;
    framePacer = nullptr;
    desk = nullptr;
    systemPorts = nullptr;
    demoLink = nullptr;
    vornaGraph = nullptr;
    pluginMessage = nullptr;
    aboutVornaDemo = nullptr;
    mouseMask = nullptr;
    menuBarObject = nullptr;

    // The engine outlives the surface whose elements call it.
    audioEngine = nullptr;
    output = nullptr;

    // The clock goes last, with its timer first.
    clockTimer = nullptr;
}

//==============================================================================
void Instrument::linkDevice()
{
    systemPorts = std::make_unique<JuceMidiPorts>();
    linkLiveDevice (*systemPorts, std::cout);
}

void Instrument::linkLiveDevice (MidiPorts& ports, std::ostream& console)
{
    desk = std::make_unique<PerformanceDesk> (ports, clock, *sampler);

    // Just under the prompt's line (the rest of the veil still opens the credits panel),
    // above the mouse mask so that it takes its own clicks.
    demoLink = std::make_unique<juce::HyperlinkButton> ("or watch the demo", juce::URL());
    demoLink->setFont (juce::Font (18.0f), false);
    demoLink->setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xFFCAC5C5));
    demoLink->setBounds ((SurfaceLayout::width - 170) / 2, 277, 170, 21);
    demoLink->onClick = [this] { desk->playDemo(); };
    vornaGraph->addChildComponent (*demoLink);
    demoLink->setAlwaysOnTop (true);

    link (std::make_unique<MidiManager> ([this] (bool connected) { connectionChecked (connected); }, desk->getPorts(), console));
    desk->setDeviceLink (midiManager.get());
}

void Instrument::linkDevice (MidiPorts& ports, std::ostream& console)
{
    link (std::make_unique<MidiManager> ([this] (bool connected) { connectionChecked (connected); }, ports, console));
}

void Instrument::connectionChecked (bool connected)
{
    // Playing a performance in holds the ports named like the controller's: the prompt
    // goes while it plays and comes back at its end.
    pluginMessage->setVisible (! connected);

    if (demoLink != nullptr)
        demoLink->setVisible (! connected);

    if (desk != nullptr)
        desk->portsChecked (connected);
}

void Instrument::link (std::unique_ptr<MidiManager> deviceLink)
{
    jassert (midiManager == nullptr);
    midiManager = std::move (deviceLink);

    // The surface is the only listener of the control event messages; the prompt shows
    // while the device link finds the controller missing.
    midiManager->addActionListener (vornaGraph.get());

    // Live, the window paints each frame as soon as it is due while the controller plays.
    if (clockTimer != nullptr)
    {
        framePacer = std::make_unique<FramePacer> (*vornaGraph);
        midiManager->addActionListener (&framePacer->listener());
    }

    midiManager->setLevels (&audioEngine->getOutputLevel(), &sampler->getOutputLevel());

    // From here the engine reads the pads' values on the audio thread.
    for (int i = 0; i < AudioEngine::numPads; ++i)
        audioEngine->setPadValues (i, &vornaGraph->getPad (i)->getValues());
}

void Instrument::startPeriodicWork()
{
    jassert (midiManager != nullptr && portWatch == nullptr);

    portWatch = std::make_unique<Clock::Job> (clock, [this] { midiManager->watchPorts(); });
    levelFeedback = std::make_unique<Clock::Job> (clock, [this] { midiManager->sendLevel(); });

    portWatch->startAt (clock.now(), deviceInterval);
    levelFeedback->startAt (clock.now(), deviceInterval);
}

void Instrument::deliverControlEvents()
{
    if (midiManager != nullptr)
        midiManager->deliverPendingControlEvents();
}

void Instrument::toggleMute()
{
    menuBarObject->menuItemSelected (menuBarObject->muted.load() ? MenuBarObject::unmuteItemId
                                                                 : MenuBarObject::muteItemId, 0);
}

juce::Image Instrument::snapshot() const
{
    juce::Image image (juce::Image::RGB, vornaGraph->getWidth(), vornaGraph->getHeight(), true);
    SurfaceRenderer renderer (image); // as the window paints
    juce::Graphics g (renderer);
    g.fillAll (Drawing::caseGrey);
    vornaGraph->paintEntireComponent (g, true);
    return image;
}
