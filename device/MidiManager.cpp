#include "device/MidiManager.h"

#include "device/ControllerMap.h"
#include "device/JuceMidiPorts.h"

#include <iostream>

const std::array<juce::uint8, 15> MidiManager::loadPreset1 {
    0x00, 0x66, 0x2B, 0x7A, 0x1E, 0x00, 0x01, 0x00, 0x02, 0x30, 0x00, 0x6F, 0x35, 0x00, 0x10
};

const std::array<juce::uint8, 14> MidiManager::preset1Loaded {
    0x7E, 0x00, 0x06, 0x03, 0x00, 0x66, 0x2B, 0x1E, 0x00, 0x00, 0x00, 0x18, 0x12, 0x00
};

const std::array<int, 8> MidiManager::levelControllers { 1, 2, 3, 4, 8, 9, 10, 11 };

//==============================================================================
MidiManager::MidiManager (ConnectionCallback onChecked)
    : MidiManager (std::move (onChecked), std::make_unique<JuceMidiPorts>(), std::cout, nullptr)
{
}

MidiManager::MidiManager (ConnectionCallback onChecked, MidiPorts& p, std::ostream& out)
    : MidiManager (std::move (onChecked), nullptr, out, &p)
{
}

MidiManager::MidiManager (ConnectionCallback onChecked, std::unique_ptr<MidiPorts> owned, std::ostream& out, MidiPorts* p)
    : ownedPorts (std::move (owned)),
      ports (p != nullptr ? *p : *ownedPorts),
      console (out),
      onConnectionChecked (std::move (onChecked)),
      presetCommand (juce::MidiMessage::createSysExMessage (loadPreset1.data(), (int) loadPreset1.size()))
{
}

MidiManager::~MidiManager()
{
    // The output goes first: an answer to a preset report arriving meanwhile finds no port.
    holdOutput (nullptr);

    // Once the input port is deleted no callback runs or starts, so nothing below can be
    // reached from the MIDI input thread.
    midiInput.reset();
}

void MidiManager::setLevels (const SourceLevel* engine, const SourceLevel* loop)
{
    engineLevel = engine;
    loopLevel = loop;
}

//==============================================================================
void MidiManager::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (isPresetReport (message))
    {
        const std::lock_guard<std::mutex> lock (outputLock);

        if (midiOutput != nullptr)
            midiOutput->sendMessageNow (presetCommand);
    }

    const auto text = ControllerMap::toControlEvent (message);

    // A control's value comes many times a second while the control is held: it may wait
    // for the next batch. A touch or a release goes at once.
    if (text.isNotEmpty())
        controlEvents.send (text, message.isController() ? ControlEventQueue::Timing::batched
                                                         : ControlEventQueue::Timing::prompt);
}

//==============================================================================
bool MidiManager::isControllerPort (juce::SystemStats::OperatingSystemType os, const juce::String& portName)
{
    if (os == juce::SystemStats::WinXP)
        return portName.contains ("USB Audio Device");

    return portName.contains ("VORNA") || portName.contains ("Vorna");
}

bool MidiManager::isPresetReport (const juce::MidiMessage& message)
{
    if (! message.isSysEx() || message.getSysExDataSize() != (int) preset1Loaded.size() + 1)
        return false;

    const auto* data = message.getSysExData();
    return std::equal (preset1Loaded.begin(), preset1Loaded.end(), data)
        && data[preset1Loaded.size()] != 0;
}

//==============================================================================
void MidiManager::watchPorts()
{
    // Both lists are read once per tick; a scan opens ports by their index in these lists.
    const auto inputNames = ports.getInputNames();
    const auto outputNames = ports.getOutputNames();

    if (inputNames.size() != numInputs || outputNames.size() != numOutputs)
    {
        numInputs = inputNames.size();
        numOutputs = outputNames.size();

        scanInputs (inputNames);
        scanOutputs (outputNames);
        console.flush();
    }

    if (onConnectionChecked != nullptr)
        onConnectionChecked (inputConnected && outputConnected);
}

void MidiManager::scanInputs (const juce::StringArray& names)
{
    const auto os = juce::SystemStats::getOperatingSystemType();

    for (int i = 0; i < names.size(); ++i)
    {
        console << "midi input device: " << names[i] << " index:" << i << "\n";

        if (isControllerPort (os, names[i]))
        {
            // The port held until now is released once the new one is held.
            auto previous = std::exchange (midiInput, ports.openInput (i, this));
            previous.reset();
            break;
        }

        midiInput.reset();
    }

    if (names.isEmpty())
        midiInput.reset();

    inputConnected = midiInput != nullptr;

    if (inputConnected)
        midiInput->start();
}

void MidiManager::scanOutputs (const juce::StringArray& names)
{
    const auto os = juce::SystemStats::getOperatingSystemType();

    for (int i = 0; i < names.size(); ++i)
    {
        console << "midi output device: " << names[i] << " index:" << i << "\n";

        if (isControllerPort (os, names[i]))
        {
            holdOutput (ports.openOutput (i));
            break;
        }

        holdOutput (nullptr);
    }

    if (names.isEmpty())
        holdOutput (nullptr);

    const std::lock_guard<std::mutex> lock (outputLock);
    outputConnected = midiOutput != nullptr;

    if (outputConnected)
        midiOutput->sendMessageNow (presetCommand);
}

void MidiManager::holdOutput (std::unique_ptr<MidiPorts::Output> port)
{
    {
        const std::lock_guard<std::mutex> lock (outputLock);
        std::swap (midiOutput, port);
    }

    // Deleting a JUCE port waits for JUCE's own MIDI lock, which the input thread holds
    // while it waits for outputLock in handleIncomingMidiMessage: so never under outputLock.
    port.reset();
}

//==============================================================================
int MidiManager::levelValue (float e, float s, float g)
{
    const float level = e > s ? e : s * g;

    // A block louder than full scale shows as full, and a broken value as silence,
    // rather than wrapping around in the seven-bit controller value.
    if (! (level > 0.0f))
        return 0;

    if (level >= 1.0f)
        return 127;

    return (int) (level * 127.0f);
}

void MidiManager::sendLevel()
{
    if (! (inputConnected && outputConnected))
        return;

    const float e = engineLevel != nullptr ? engineLevel->level.load() : 0.0f;
    const float s = loopLevel != nullptr ? loopLevel->level.load() : 0.0f;
    const float g = loopLevel != nullptr ? loopLevel->playerGain.load() : 0.0f;
    const int value = levelValue (e, s, g);

    const std::lock_guard<std::mutex> lock (outputLock);

    if (midiOutput == nullptr)
        return;

    for (const int controller : levelControllers)
        midiOutput->sendMessageNow (juce::MidiMessage::controllerEvent (1, controller, value));
}
