#include "tools/render/OfflineRenderer.h"

#include "app/Instrument.h"
#include "app/MenuBarObject.h"
#include "device/MidiManager.h"
#include "sound/OutputStage.h"
#include "surface/ButtonGrid.h"
#include "surface/VornaGraph.h"
#include "widgets/Drawing.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr RenderTime::Time deviceTimerInterval = Instrument::deviceTimerInterval * RenderTime::perMillisecond;
constexpr RenderTime::Time holdTimerInterval = ButtonGrid::holdTimerInterval * RenderTime::perMillisecond;
constexpr RenderTime::Time never = std::numeric_limits<RenderTime::Time>::max();

ButtonGrid& padGridOf (Instrument& instrument)
{
    return instrument.getSurface().element<SurfaceLayout::Kind::padGrid>();
}
} // namespace

//==============================================================================
OfflineRenderer::OfflineRenderer (const juce::File& sampleSetFolder, const PerformanceFile& performance,
                                  std::vector<RenderTime::Time> toggles)
    : events (performance.events), length (performance.length), muteToggles (std::move (toggles))
{
    jassert (std::is_sorted (muteToggles.begin(), muteToggles.end()));

    instrument = std::make_unique<Instrument> (sampleSetFolder);
    instrument->linkDevice (ports, silentConsole);
    instrument->getOutput().prepare (BeatGrid::sampleRate, blockSize, numChannels);

    nextHoldTick.fill (-1);
}

OfflineRenderer::~OfflineRenderer()
{
    // The device link, which holds the ports, goes with the Instrument, before the ports.
    instrument = nullptr;
}

juce::int64 OfflineRenderer::getLengthInSamples() const noexcept
{
    return (length + RenderTime::perSample / 2) / RenderTime::perSample;
}

//==============================================================================
bool OfflineRenderer::run (const std::vector<RenderTime::Time>& snapshotTimes, const Sinks& sinks)
{
    jassert (std::is_sorted (snapshotTimes.begin(), snapshotTimes.end()));

    juce::AudioBuffer<float> block (numChannels, blockSize);
    const auto endSample = getLengthInSamples();
    auto snapshotTime = snapshotTimes.begin();

    auto takeSnapshotsBefore = [&] (RenderTime::Time limit)
    {
        for (; snapshotTime != snapshotTimes.end() && *snapshotTime < limit; ++snapshotTime)
        {
            handleUntil (*snapshotTime);

            if (sinks.snapshot != nullptr && ! sinks.snapshot (*snapshotTime, snapshot()))
                return false;
        }

        return true;
    };

    // The output runs `latency` samples behind the performance: its first samples are
    // dropped, and the last ones come from blocks rendered after the performance's end.
    const auto latency = (juce::int64) instrument->getOutput().getLatencySamples();
    juce::int64 handedOn = 0;

    auto handOn = [&]
    {
        const auto blockStart = nextBlockStart - blockSize - latency; // performance time of block[0]
        const auto from = juce::jmax (handedOn, blockStart);
        const auto to = juce::jmin (endSample, blockStart + blockSize);

        if (to <= from)
            return true;

        if (sinks.audio != nullptr && ! sinks.audio (block, (int) (from - blockStart), (int) (to - from)))
            return false;

        handedOn = to;

        return sinks.progress == nullptr || sinks.progress (handedOn * RenderTime::perSample);
    };

    while (nextBlockStart < endSample)
    {
        if (! takeSnapshotsBefore ((nextBlockStart + blockSize) * RenderTime::perSample))
            return false;

        renderBlock (block);

        if (! handOn())
            return false;
    }

    // What falls due at the very end: the last timer ticks and snapshots.
    if (! takeSnapshotsBefore (never))
        return false;

    handleUntil (length);

    // The output's last samples, with nothing more handled.
    while (handedOn < endSample)
    {
        renderAudio (block);

        if (! handOn())
            return false;
    }

    return true;
}

void OfflineRenderer::renderBlock (juce::AudioBuffer<float>& block)
{
    handle ((nextBlockStart + blockSize) * RenderTime::perSample, false);
    renderAudio (block);
}

void OfflineRenderer::renderAudio (juce::AudioBuffer<float>& block)
{
    jassert (block.getNumChannels() == numChannels && block.getNumSamples() >= blockSize);

    instrument->getOutput().render (block.getArrayOfWritePointers(), numChannels, blockSize);
    nextBlockStart += blockSize;
}

void OfflineRenderer::handleUntil (RenderTime::Time t)
{
    handle (t, true);
}

juce::Image OfflineRenderer::snapshot() const
{
    auto& surface = instrument->getSurface();
    juce::Image image (juce::Image::RGB, surface.getWidth(), surface.getHeight(), true);

    juce::Graphics g (image);
    g.fillAll (Drawing::caseGrey);
    surface.paintEntireComponent (g, true);
    return image;
}

//==============================================================================
void OfflineRenderer::handle (RenderTime::Time limit, bool includeLimit)
{
    auto isDue = [&] (RenderTime::Time t) { return includeLimit ? t <= limit : t < limit; };

    for (;;)
    {
        const auto eventTime = nextEvent < events.size() ? events[nextEvent].time : never;
        const auto muteTime = nextMuteToggle < muteToggles.size() ? muteToggles[nextMuteToggle] : never;

        int holdPad = -1;
        auto holdTime = never;

        for (int pad = 0; pad < (int) nextHoldTick.size(); ++pad)
        {
            const auto t = nextHoldTick[(size_t) pad];

            if (t >= 0 && t < holdTime)
            {
                holdTime = t;
                holdPad = pad;
            }
        }

        const auto next = std::min ({ nextDeviceTick, eventTime, holdTime, muteTime });

        if (! isDue (next))
            return;

        now = next;
        auto& deviceLink = *instrument->getDeviceLink();

        if (nextDeviceTick == next)
        {
            deviceLink.timerCallback (Instrument::portWatchTimer);
            deviceLink.timerCallback (Instrument::levelFeedbackTimer);
            nextDeviceTick += deviceTimerInterval;
        }
        else if (eventTime == next)
        {
            deliver (events[nextEvent++].message);
        }
        else if (holdTime == next)
        {
            tickHoldTimer (holdPad);
        }
        else
        {
            auto& menu = instrument->getMenu();
            menu.menuItemSelected (menu.muted.load() ? MenuBarObject::unmuteItemId : MenuBarObject::muteItemId, 0);
            ++nextMuteToggle;
        }
    }
}

void OfflineRenderer::deliver (const juce::MidiMessage& message)
{
    // Played in through the controller's port: lost, as it would be, while the port is closed.
    if (ports.deliver (message))
        instrument->getDeviceLink()->deliverPendingControlEvents();

    watchHoldTimers();
}

void OfflineRenderer::watchHoldTimers()
{
    auto& grid = padGridOf (*instrument);

    // A timer that has just started calls first one interval from now.
    for (int pad = 0; pad < (int) nextHoldTick.size(); ++pad)
    {
        auto& next = nextHoldTick[(size_t) pad];

        if (! grid.isTimerRunning (pad))
            next = -1;
        else if (next < 0)
            next = now + holdTimerInterval;
    }
}

void OfflineRenderer::tickHoldTimer (int pad)
{
    padGridOf (*instrument).timerCallback (pad);
    nextHoldTick[(size_t) pad] += holdTimerInterval;
    watchHoldTimers();
}
