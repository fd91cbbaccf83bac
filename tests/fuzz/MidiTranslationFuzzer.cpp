// Arbitrary bytes as MIDI from the controller, fed through MidiManager::handleIncomingMidiMessage
// with a fake output port held or not. Checks, beyond not crashing, that each MIDI message gives
// at most one control event message, that every text delivered has the vocabulary's form, and
// that exactly the preset reports are answered.
//
// Input: byte 0 bit 0 chooses the device link with an output port; then records, each starting
// with a tag byte whose low two bits choose the kind:
//   0, 1  short message: status, data 1, data 2 (any values; the length follows the status byte)
//   2     raw message: a length byte (1 to 256), then that many bytes as one message
//   3     System Exclusive: two length bytes, times 16 when the tag's top bit is set (up to about
//         1 MB), filled from the following bytes; with tag bit 6 set, the preset report's
//         14 bytes and one following byte instead
// Missing bytes read as zero. A Debug build leaves out the short and raw messages whose length
// does not fit their first byte (see isWholeMessage).

#include "device/ControllerMap.h"
#include "device/MidiManager.h"
#include "helpers/FakeMidiPorts.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace
{
/** True if `text` ends with a number of 1 to 3 digits, without leading zero, from lo to hi. */
bool endsWithNumber (const juce::String& text, int start, int lo, int hi)
{
    const auto digits = text.substring (start);

    if (digits.isEmpty() || digits.length() > 3 || ! digits.containsOnly ("0123456789"))
        return false;

    if (digits.length() > 1 && digits[0] == '0')
        return false;

    const int value = digits.getIntValue();
    return value >= lo && value <= hi;
}

bool isVocabulary (const juce::String& text)
{
    for (const auto& c : ControllerMap::controls)
    {
        const juce::String name (c.name);

        if (text == name + " On" || text == name + " Off")
            return true;

        const std::pair<int, const char*> levels[] = { { c.pressure, " Pressure" }, { c.location, " Location" }, { c.width, " Width" } };

        for (const auto& [number, word] : levels)
            if (number != ControllerMap::none && text.startsWith (name + word))
                return endsWithNumber (text, (name + word).length(), 0, 127);
    }

    if (text.startsWith ("Note On"))
        return endsWithNumber (text, 7, 36, 51);

    if (text.startsWith ("Note Off"))
        return endsWithNumber (text, 8, 36, 51);

    if (text.startsWith ("CC") && text.length() >= 5)
        return endsWithNumber (text.substring (0, 4), 2, 23, 70) && endsWithNumber (text, 4, 0, 127);

    return false;
}

void check (bool condition)
{
    if (! condition)
        std::abort();
}

struct Listener : public juce::ActionListener
{
    void actionListenerCallback (const juce::String& text) override
    {
        check (isVocabulary (text));
        ++received;
    }

    int received = 0;
};

/** Two device links on fake ports: one holding both controller ports, one holding only the input. */
struct Rig
{
    Rig()
    {
        // JUCE lists the objects it deletes at shutdown (the timer thread that takes the
        // batched values among them) in a static made with the first of them. Made now,
        // within the rig's making, the list outlives the rig, whose initialiser deletes them.
        juce::Timer::callAfterDelay (0, [] {});

        withOutput.inputs = { "Vorna" };
        withOutput.outputs = { "Vorna" };
        inputOnly.inputs = { "Vorna" };
        linked.watchPorts();
        unlinked.watchPorts();
        linked.addActionListener (&listener);
        unlinked.addActionListener (&listener);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    FakeMidiPorts withOutput, inputOnly;
    std::ostringstream console;
    MidiManager linked { nullptr, withOutput, console };
    MidiManager unlinked { nullptr, inputOnly, console };
    Listener listener;
};

/** Reads the fuzz input; past its end every byte is zero. */
struct Reader
{
    const uint8_t* data;
    size_t size, pos = 0;

    bool atEnd() const { return pos >= size; }
    juce::uint8 next() { return pos < size ? data[pos++] : 0; }
};

/** Whether JUCE takes `size` bytes starting with `first` as one whole message. A port never
    delivers anything else (JUCE's MIDI input assembles whole messages), but the device link
    must not trip over a message of any length either: the release builds, the sanitizer
    builds among them, feed every length. JUCE's Debug build asserts, in the message's
    constructor, that the length fits, which would be a remark on this harness rather than
    on the device link: there the others are left out. */
bool isWholeMessage (juce::uint8 first, int size)
{
   #if JUCE_DEBUG
    return size > 3 || first >= 0xf0 || (first >= 0x80 && juce::MidiMessage::getMessageLengthFromFirstByte (first) == size);
   #else
    juce::ignoreUnused (first, size);
    return true;
   #endif
}

std::optional<juce::MidiMessage> nextMessage (Reader& in)
{
    const auto tag = in.next();

    switch (tag & 3)
    {
        case 0:
        case 1:
        {
            const int status = in.next(), d1 = in.next(), d2 = in.next();

            if (! isWholeMessage ((juce::uint8) status, 3))
                return {};

            return juce::MidiMessage (status, d1, d2);
        }

        case 2:
        {
            std::vector<juce::uint8> bytes ((size_t) in.next() + 1);

            for (auto& b : bytes)
                b = in.next();

            if (! isWholeMessage (bytes[0], (int) bytes.size()))
                return {};

            return juce::MidiMessage (bytes.data(), (int) bytes.size());
        }

        default:
        {
            std::vector<juce::uint8> bytes;

            if ((tag & 0x40) != 0)
            {
                bytes.assign (MidiManager::preset1Loaded.begin(), MidiManager::preset1Loaded.end());
                bytes.push_back (in.next());
            }
            else
            {
                size_t length = (size_t) in.next() | ((size_t) in.next() << 8);

                if ((tag & 0x80) != 0)
                    length *= 16;

                bytes.resize (length);
                const size_t available = in.size - std::min (in.pos, in.size);

                for (size_t i = 0; i < length; ++i)
                    bytes[i] = available > 0 ? in.data[in.pos + i % available] : 0;

                in.pos += std::min (length, available);
            }

            // An empty vector's data() may be null, which the message's copy must not be given.
            static const juce::uint8 none = 0;
            return juce::MidiMessage::createSysExMessage (bytes.empty() ? &none : bytes.data(), (int) bytes.size());
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Rig rig;

    Reader in { data, size };
    const bool withOutput = (in.next() & 1) != 0;
    auto& link = withOutput ? rig.linked : rig.unlinked;

    rig.withOutput.clearRecords();
    rig.listener.received = 0;
    int texts = 0, reports = 0;

    while (! in.atEnd())
    {
        const auto next = nextMessage (in);

        if (! next.has_value())
            continue;

        const auto& message = *next;
        link.handleIncomingMidiMessage (nullptr, message);

        if (ControllerMap::toControlEvent (message).isNotEmpty())
            ++texts;

        if (message.isSysEx() && message.getSysExDataSize() == 15
            && std::equal (MidiManager::preset1Loaded.begin(), MidiManager::preset1Loaded.end(), message.getSysExData())
            && message.getSysExData()[14] != 0)
            ++reports;
    }

    // Every text posted is delivered at once, or (a value) with the next batch a few
    // milliseconds later.
    for (int pass = 0; pass < 100 && rig.listener.received < texts; ++pass)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    check (rig.listener.received == texts);
    check ((int) rig.withOutput.sent().size() == (withOutput ? reports : 0));
    return 0;
}
