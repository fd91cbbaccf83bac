#include "app/Instrument.h"

#include "app/AboutVornaDemo.h"
#include "app/MenuBarObject.h"
#include "app/MouseMask.h"
#include "app/PluginMessage.h"
#include "device/MidiManager.h"
#include "sound/AudioEngine.h"
#include "sound/OutputStage.h"
#include "sound/SampleSet.h"
#include "sound/Sampler.h"
#include "surface/Pad.h"
#include "surface/VornaGraph.h"

Instrument::Instrument() : Instrument (SampleSet::findDefaultFolder()) {}

Instrument::Instrument (const juce::File& sampleSetFolder)
{
    menuBarObject = std::make_unique<MenuBarObject>();
    output = std::make_unique<OutputStage>();

    // The loop, behind the filter source the sliders sweep, on the first player.
    sampler = new Sampler (sampleSetFolder);
    sampler->setMuteFlag (&menuBarObject->muted);
    samplerFilter = std::make_unique<juce::IIRFilterAudioSource> (sampler, true);
    output->loopPlayer.setSource (samplerFilter.get());
    sampler->setPlayer (&output->loopPlayer);

    // The pads, buttons and rotaries on the second.
    audioEngine = std::make_unique<AudioEngine> (sampleSetFolder);
    audioEngine->setMuteFlag (&menuBarObject->muted);
    output->enginePlayer.setSource (audioEngine.get());
    audioEngine->setSamplerFilter (samplerFilter.get());

    // The surface, and the prompt over it.
    vornaGraph = std::make_unique<VornaGraph> (audioEngine.get());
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

    mouseMask = std::make_unique<MouseMask> (aboutVornaDemo.get());
    vornaGraph->addChildComponent (*mouseMask);
    mouseMask->setTopLeftPosition (0, 0);

    mouseMask->setVisible (true);
    mouseMask->setAlwaysOnTop (true);
    aboutVornaDemo->setVisible (false);
}

Instrument::~Instrument()
{
    // No audio source may go while a player can still call it.
    output->enginePlayer.setSource (nullptr);
    output->loopPlayer.setSource (nullptr);

    samplerFilter = nullptr; // deletes the sampler
    sampler = nullptr;

    // The device link goes before the surface it sends to.
    midiManager = nullptr;
    vornaGraph = nullptr;
    pluginMessage = nullptr;
    aboutVornaDemo = nullptr;
    mouseMask = nullptr;
    menuBarObject = nullptr;

    // The engine outlives the surface whose elements call it.
    audioEngine = nullptr;
    output = nullptr;
}

//==============================================================================
void Instrument::linkDevice()
{
    link (std::make_unique<MidiManager> ([prompt = pluginMessage.get()] (bool connected) { prompt->setVisible (! connected); }));
}

void Instrument::linkDevice (MidiPorts& ports, std::ostream& console)
{
    link (std::make_unique<MidiManager> ([prompt = pluginMessage.get()] (bool connected) { prompt->setVisible (! connected); },
                                         ports, console));
}

void Instrument::link (std::unique_ptr<MidiManager> deviceLink)
{
    jassert (midiManager == nullptr);
    midiManager = std::move (deviceLink);

    // The surface is the only listener of the control event messages; the prompt shows
    // while the device link finds the controller missing.
    midiManager->addActionListener (vornaGraph.get());
    midiManager->setLevels (&audioEngine->getOutputLevel(), &sampler->getOutputLevel());

    // From here the engine reads the pads' values on the audio thread.
    for (int i = 0; i < AudioEngine::numPads; ++i)
        audioEngine->setPadValues (i, &vornaGraph->getPad (i)->getValues());
}

void Instrument::startTimers()
{
    midiManager->startTimer (portWatchTimer, deviceTimerInterval);
    midiManager->startTimer (levelFeedbackTimer, deviceTimerInterval);
}
