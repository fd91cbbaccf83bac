/*
 * Lists the system's MIDI ports and opens them by their position in the list last read. Each
 * request for names first takes a fingerprint of that side's ports and asks JUCE for a new list
 * only if the fingerprint has changed or cannot be read. Inputs and outputs keep separate lists,
 * so a change on one side does not refresh the other. Names must be requested before a port is
 * opened, since opening looks only at the stored list.
 */
#include "device/JuceMidiPorts.h"

#if JUCE_LINUX && JUCE_ALSA
 #include <alsa/asoundlib.h>
#endif

namespace
{
// Keeps the order of the devices, so a name's position is also the index that openInput() or
// openOutput() takes.
juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;

    for (const auto& device : devices)
        names.add (device.name);

    return names;
}

struct JuceInput final : public MidiPorts::Input
{
    explicit JuceInput (std::unique_ptr<juce::MidiInput> p) : port (std::move (p)) {}
    void start() override { port->start(); }

    // JUCE stops the port and waits for a callback in progress when it is deleted.
    std::unique_ptr<juce::MidiInput> port;
};

struct JuceOutput final : public MidiPorts::Output
{
    explicit JuceOutput (std::unique_ptr<juce::MidiOutput> p) : port (std::move (p)) {}
    void sendMessageNow (const juce::MidiMessage& m) override { port->sendMessageNow (m); }

    std::unique_ptr<juce::MidiOutput> port;
};

#if JUCE_LINUX && JUCE_ALSA
constexpr unsigned int inputCapability = SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned int outputCapability = SND_SEQ_PORT_CAP_SUBS_WRITE;
#endif
} // namespace

//==============================================================================
/**
    The system's lists: JUCE's, and the sequencer's ports seen through one client kept
    open, whose fingerprint for one side covers the ports that JUCE would list (those that
    others may subscribe to, reading for inputs and writing for outputs), by client, port
    and name.
*/
class JuceMidiPorts::SystemLists final : public Lists
{
public:
    SystemLists() = default;

    ~SystemLists() override
    {
       #if JUCE_LINUX && JUCE_ALSA
        if (seq != nullptr)
            snd_seq_close (seq);
       #endif
    }

    std::optional<juce::uint64> fingerprint (Direction direction) override
    {
       #if JUCE_LINUX && JUCE_ALSA
        // The client is opened by the first fingerprint rather than at construction; while it
        // cannot be opened there is no value, and the caller lists afresh.
        if (seq == nullptr && ! open())
            return {};

        const auto capability = direction == Direction::input ? inputCapability : outputCapability;

        snd_seq_client_info_t* client = nullptr;
        snd_seq_port_info_t* port = nullptr;
        // These two live on the stack until the function returns, so nothing frees them.
        snd_seq_client_info_alloca (&client);
        snd_seq_port_info_alloca (&port);

        // FNV-1a over the client, port and name of every port on this side, in the
        // sequencer's order.
        juce::uint64 hash = 14695981039346656037ull;
        const auto add = [&hash] (juce::uint8 byte) { hash = (hash ^ byte) * 1099511628211ull; };

        // The query moves to the next client above the one set here, so -1 starts before the
        // first; the port number is reset likewise for each client.
        snd_seq_client_info_set_client (client, -1);

        while (snd_seq_query_next_client (seq, client) >= 0)
        {
            const auto clientId = snd_seq_client_info_get_client (client);
            snd_seq_port_info_set_client (port, clientId);
            snd_seq_port_info_set_port (port, -1);

            while (snd_seq_query_next_port (seq, port) >= 0)
            {
                if ((snd_seq_port_info_get_capability (port) & capability) == 0)
                    continue;

                add ((juce::uint8) clientId);
                add ((juce::uint8) snd_seq_port_info_get_port (port));

                for (auto* name = snd_seq_port_info_get_name (port); name != nullptr && *name != 0; ++name)
                    add ((juce::uint8) *name);

                // A zero, which no name contains, marks where the name ends and the next port's
                // numbers begin.
                add (0);
            }
        }

        // With no ports this is still a value, the starting hash, so an empty side counts as read
        // and its empty list can be reused.
        return hash;
       #else
        juce::ignoreUnused (direction);
        return {};
       #endif
    }

    juce::Array<juce::MidiDeviceInfo> list (Direction direction) override
    {
        return direction == Direction::input ? juce::MidiInput::getAvailableDevices()
                                             : juce::MidiOutput::getAvailableDevices();
    }

private:
   #if JUCE_LINUX && JUCE_ALSA
    bool open()
    {
        // Where there is no sequencer, try again once a second rather than on every list.
        const auto now = juce::Time::getMillisecondCounter();

        // After a failure at 5000 ms, calls return false until 6000 ms; the initial 0 lets the
        // first call try at once.
        if (now < nextAttempt)
            return false;

        nextAttempt = now + 1000;

        if (snd_seq_open (&seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0)
        {
            // A null handle makes a later fingerprint try again and leaves the destructor nothing
            // to close.
            seq = nullptr;
            return false;
        }

        snd_seq_set_client_name (seq, JUCE_APPLICATION_NAME_STRING " port watch");
        return true;
    }

    snd_seq_t* seq = nullptr;
    juce::uint32 nextAttempt = 0;
   #endif
};

//==============================================================================
JuceMidiPorts::JuceMidiPorts() : JuceMidiPorts (std::make_unique<SystemLists>()) {}
JuceMidiPorts::JuceMidiPorts (std::unique_ptr<Lists> l) : lists (std::move (l)) {}
JuceMidiPorts::~JuceMidiPorts() = default;

juce::StringArray JuceMidiPorts::namesOf (Side& side, Lists::Direction direction)
{
    // The fingerprint is taken before the list. A port that appears between the two is then
    // missing from the stored fingerprint, so the next call sees a difference and lists again; in
    // the opposite order that change could go unnoticed.
    const auto now = lists->fingerprint (direction);

    // The stored list is reused only if it was read with a fingerprint and the current one equals
    // it.
    if (! (side.listed && now.has_value() && *now == side.portSet))
    {
        side.devices = lists->list (direction);
        // Without a fingerprint this stays false, so the 0 stored below is never compared and the
        // next call lists again.
        side.listed = now.has_value();
        side.portSet = now.value_or (0);
        ++numListings;
    }

    // The qualifier picks the free function; the member of the same name would hide it.
    return ::namesOf (side.devices);
}

juce::StringArray JuceMidiPorts::getInputNames()
{
    return namesOf (inputs, Lists::Direction::input);
}

juce::StringArray JuceMidiPorts::getOutputNames()
{
    return namesOf (outputs, Lists::Direction::output);
}

std::unique_ptr<MidiPorts::Input> JuceMidiPorts::openInput (int index, juce::MidiInputCallback* callback)
{
    // Before the first getInputNames() the list is empty, so every index gives null.
    if (! juce::isPositiveAndBelow (index, inputs.devices.size()))
        return {};

    // The identifier comes from the stored list, not a new one. A port that has since gone fails
    // to open, and the result is null.
    if (auto port = juce::MidiInput::openDevice (inputs.devices.getReference (index).identifier, callback))
        return std::make_unique<JuceInput> (std::move (port));

    return {};
}

std::unique_ptr<MidiPorts::Output> JuceMidiPorts::openOutput (int index)
{
    // The index refers to the list that getOutputNames() last returned, with the same null result
    // when out of range.
    if (! juce::isPositiveAndBelow (index, outputs.devices.size()))
        return {};

    if (auto port = juce::MidiOutput::openDevice (outputs.devices.getReference (index).identifier))
        return std::make_unique<JuceOutput> (std::move (port));

    return {};
}
