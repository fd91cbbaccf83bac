#include "performance/TakeRecorder.h"

#include "performance/PerformanceFile.h"

TakeRecorder::TakeRecorder (const TimeSource& t) : time (t), slots ((size_t) queueSize) {}

TakeRecorder::~TakeRecorder()
{
    // The input port that calls this has gone before (the device link goes first).
    stop();
}

juce::Result TakeRecorder::start (const juce::File& file)
{
    stop();

    if (auto r = take.create (file); r.failed())
        return r;

    // What a take before this one left in the queue (a message that came in as it ended)
    // is not this take's.
    discardWaiting();
    lost = 0;
    startTime = time.now();
    recording.store (true, std::memory_order_release);
    return juce::Result::ok();
}

void TakeRecorder::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (! recording.load (std::memory_order_acquire))
        return;

    const auto now = time.now();
    const auto size = message.getRawDataSize();

    if (size > maxMessageSize)
    {
        ++lost;
        return;
    }

    const auto scope = fifo.write (1);

    if (scope.blockSize1 + scope.blockSize2 == 0)
    {
        ++lost;
        return;
    }

    auto& slot = slots[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
    slot.time = now - startTime.load (std::memory_order_relaxed);
    slot.size = size;
    std::copy (message.getRawData(), message.getRawData() + size, slot.data.begin());
}

juce::Result TakeRecorder::flush()
{
    if (! take.isOpen())
        return juce::Result::ok();

    // A take is a performance that the renderer can play: no longer and no larger than it
    // reads. What comes after that limit ends the take.
    bool full = false;

    {
        const auto scope = fifo.read (fifo.getNumReady());

        scope.forEach ([this, &full] (int index)
        {
            const auto& slot = slots[(size_t) index];
            const auto slotTime = juce::jmax<ClockTime::Time> (0, slot.time);

            full = full || slotTime > PerformanceFile::maxLength
                        || take.getSizeAfterFlush() + 8 + slot.size > (juce::int64) PerformanceFile::maxFileSize;

            if (! full)
                take.add (slotTime, slot.data.data(), slot.size);
        });
    }

    auto r = full ? juce::Result::fail ("the take has reached the longest that vorna-render plays (15 minutes or 8 MB)")
                  : juce::Result::ok();

    if (auto written = take.flush(); written.failed())
        r = written;

    if (r.failed())
    {
        recording.store (false, std::memory_order_release);
        take.close();
    }

    return r;
}

juce::Result TakeRecorder::stop()
{
    if (! take.isOpen())
        return juce::Result::ok();

    recording.store (false, std::memory_order_release);
    const auto r = flush();
    take.close();
    return r;
}

void TakeRecorder::discardWaiting()
{
    fifo.read (fifo.getNumReady());
}
