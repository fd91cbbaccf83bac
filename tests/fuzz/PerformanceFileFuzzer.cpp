// Arbitrary bytes as a recorded performance for vorna-render's strict Standard MIDI File
// reader. Beyond not crashing: a refusal says why and keeps nothing; what is read is in
// time order within the performance's length, no longer than the longest accepted, and
// holds only channel messages and complete System Exclusive messages; reading the same
// bytes twice gives the same result.

#include "performance/PerformanceFile.h"

#include <cstdint>
#include <cstdlib>

namespace
{
void check (bool condition)
{
    if (! condition)
        std::abort();
}

bool isWellFormed (const juce::MidiMessage& m)
{
    const auto* bytes = m.getRawData();
    const auto size = m.getRawDataSize();

    if (bytes[0] == 0xF0)
    {
        for (int i = 1; i < size - 1; ++i)
            if (bytes[i] >= 0x80)
                return false;

        return size >= 2 && bytes[size - 1] == 0xF7;
    }

    const auto kind = bytes[0] & 0xF0;
    const int expectedSize = (kind == 0xC0 || kind == 0xD0) ? 2 : 3;

    if (bytes[0] < 0x80 || bytes[0] >= 0xF0 || size != expectedSize)
        return false;

    for (int i = 1; i < size; ++i)
        if (bytes[i] >= 0x80)
            return false;

    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    PerformanceFile file, again;
    const auto result = PerformanceFile::parse (data, size, file);
    const auto second = PerformanceFile::parse (data, size, again);

    check (result.wasOk() == second.wasOk() && result.getErrorMessage() == second.getErrorMessage());
    check (file.events.size() == again.events.size() && file.length == again.length);

    if (result.failed())
    {
        check (result.getErrorMessage().isNotEmpty());
        check (file.events.empty());
        return 0;
    }

    check (file.length >= 0 && file.length <= PerformanceFile::maxLength);

    for (size_t i = 0; i < file.events.size(); ++i)
    {
        const auto& e = file.events[i];
        check (e.time >= 0 && e.time <= file.length);
        check (i == 0 || file.events[i - 1].time <= e.time);
        check (isWellFormed (e.message));
        check (e.message.getRawDataSize() == again.events[i].message.getRawDataSize() && e.time == again.events[i].time);
    }

    return 0;
}
