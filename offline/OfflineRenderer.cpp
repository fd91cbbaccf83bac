#include "offline/OfflineRenderer.h"

#include "app/Instrument.h"
#include "sound/BeatGrid.h"
#include "sound/OutputStage.h"

#include <algorithm>

namespace
{
constexpr RenderTime::Time never = ClockTime::never;
} // namespace

//==============================================================================
OfflineRenderer::OfflineRenderer (const juce::File& sampleSetFolder, const PerformanceFile& performance,
                                  std::vector<RenderTime::Time> toggles)
    : events (performance.events), length (performance.length), muteToggles (std::move (toggles))
{
    jassert (std::is_sorted (muteToggles.begin(), muteToggles.end()));

    instrument = std::make_unique<Instrument> (sampleSetFolder, performanceTime);
    instrument->linkDevice (ports, silentConsole);
    instrument->getOutput().prepare (BeatGrid::sampleRate, blockSize, numChannels);
    instrument->startPeriodicWork();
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

    // What falls due at the very end: the last periodic work and snapshots.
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
    return instrument->snapshot();
}

//==============================================================================
void OfflineRenderer::handle (RenderTime::Time limit, bool includeLimit)
{
    auto isDue = [&] (RenderTime::Time t) { return includeLimit ? t <= limit : t < limit; };
    auto& clock = instrument->getClock();

    for (;;)
    {
        const auto workTime = clock.nextDue();
        const auto eventTime = nextEvent < events.size() ? events[nextEvent].time : never;
        const auto muteTime = nextMuteToggle < muteToggles.size() ? muteToggles[nextMuteToggle] : never;
        const auto next = std::min ({ workTime, eventTime, muteTime });

        if (! isDue (next))
            break;

        performanceTime.set (next);

        if (workTime == next)
        {
            clock.runDue();
        }
        else if (eventTime == next)
        {
            // Played in through the controller's port: lost, as it would be, while the port is closed.
            if (ports.deliver (events[nextEvent++].message))
                instrument->deliverControlEvents();
        }
        else
        {
            instrument->toggleMute();
            ++nextMuteToggle;
        }
    }

    // What comes next, a block of audio or a picture, sees the time up to the limit: the
    // engine reads the pads' repeat deadlines against it.
    performanceTime.set (includeLimit ? limit : limit - 1);
}
