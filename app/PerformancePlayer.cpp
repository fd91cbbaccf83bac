#include "app/PerformancePlayer.h"

#include "device/ControllerMap.h"
#include "performance/PlaybackPorts.h"

namespace
{
/** True for a controller that carries a control's pressure: the named controls' and the pads'. */
bool isPressureController (int controller)
{
    if (controller >= ControllerMap::firstPadController && controller <= ControllerMap::lastPadController)
        return (controller - ControllerMap::firstPadController) % 3 == 0;

    for (const auto& control : ControllerMap::controls)
        if (control.pressure == controller)
            return true;

    return false;
}
} // namespace

PerformancePlayer::PerformancePlayer (Clock& c, PlaybackPorts& p)
    : clock (c), ports (p), job (c, [this] { playDue(); })
{
}

PerformancePlayer::~PerformancePlayer() = default;

void PerformancePlayer::play (PerformanceFile p, ClockTime::Time t)
{
    stop();

    performance = std::move (p);
    origin = t;
    next = 0;
    playing = true;
    job.startAt (origin + (performance.events.empty() ? performance.length : performance.events.front().time), 0);
}

void PerformancePlayer::stop()
{
    job.stop();

    if (! playing)
        return;

    playing = false;
    release();
}

void PerformancePlayer::playDue()
{
    const auto now = clock.now() - origin;
    auto& events = performance.events;

    for (; next < events.size() && events[next].time <= now; ++next)
    {
        // Lost, as the controller's would be, while the port is not open.
        if (ports.deliver (events[next].message))
            keep (events[next].message);
    }

    if (next < events.size())
    {
        job.startAt (origin + events[next].time, 0);
    }
    else if (now < performance.length)
    {
        job.startAt (origin + performance.length, 0);
    }
    else
    {
        stop();

        if (onFinished != nullptr)
            onFinished();
    }
}

void PerformancePlayer::keep (const juce::MidiMessage& message)
{
    const auto channel = message.getChannel();

    if (message.isNoteOn())
        notesOn.insert ({ channel, message.getNoteNumber() });
    else if (message.isNoteOff())
        notesOn.erase ({ channel, message.getNoteNumber() });
    else if (message.isController() && isPressureController (message.getControllerNumber()))
    {
        if (message.getControllerValue() > 0)
            pressures.insert ({ channel, message.getControllerNumber() });
        else
            pressures.erase ({ channel, message.getControllerNumber() });
    }
}

void PerformancePlayer::release()
{
    // Through the device link as the controller's own release would come: through the
    // playback port while it is open, else straight to the link that held it.
    auto send = [this] (const juce::MidiMessage& message)
    {
        if (! ports.deliver (message))
            ports.deliverRelease (message);
    };

    for (const auto& [channel, controller] : pressures)
        send (juce::MidiMessage::controllerEvent (channel, controller, 0));

    for (const auto& [channel, note] : notesOn)
        send (juce::MidiMessage::noteOff (channel, note));

    pressures.clear();
    notesOn.clear();
}
