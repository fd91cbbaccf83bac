/*
 * Gathers the sent messages into one track in memory and writes it to the staged file in one go.
 * open() has to succeed first, as it makes the folder that write() puts the file in.
 */
#include "tools/render/StagedMidi.h"

#include "tools/render/CheckedFileStream.h"

juce::Result StagedMidi::open (const juce::File& targetFile)
{
    return stage (targetFile);
}

juce::Result StagedMidi::write (const std::vector<RenderPorts::Sent>& sent)
{
    // 1000 ticks per quarter note at 60 beats per minute: a tick is a millisecond.
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, "Vorna Demo Lab to the controller"), 0.0);
    track.addEvent (juce::MidiMessage::tempoMetaEvent (1000000), 0.0);

    for (const auto& s : sent)
    {
        auto message = s.message;
        // Half a millisecond is added before the division, so that 1.6 ms becomes tick 2 and not
        // 1.
        message.setTimeStamp ((double) ((s.time + RenderTime::perMillisecond / 2) / RenderTime::perMillisecond));
        track.addEvent (message);
    }

    juce::MidiFile file;
    file.setTicksPerQuarterNote (1000);
    file.addTrack (track);

    CheckedFileStream out (stagedFile());
    const auto written = file.writeTo (out, 0);

    // The stream is closed before `written` is looked at, so a disk error is reported with its own
    // reason.
    if (auto closed = out.close (true); closed.failed())
        return cannotWrite (closed.getErrorMessage());

    return written ? juce::Result::ok() : cannotWrite ("the MIDI file cannot be made");
}

void StagedMidi::addTo (OutputCommit& commit) const
{
    commit.addFile (stagedFile(), target);
}
