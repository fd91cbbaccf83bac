#include "tools/render/StagedMidi.h"

juce::Result StagedMidi::open (const juce::File& targetFile)
{
    target = targetFile;
    return checkTarget (target, false);
}

juce::Result StagedMidi::write (const std::vector<RenderPorts::Sent>& sent)
{
    temp = std::make_unique<juce::TemporaryFile> (target);

    // 1000 ticks per quarter note at 60 beats per minute: a tick is a millisecond.
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, "Vorna Demo Lab to the controller"), 0.0);
    track.addEvent (juce::MidiMessage::tempoMetaEvent (1000000), 0.0);

    for (const auto& s : sent)
    {
        auto message = s.message;
        message.setTimeStamp ((double) ((s.time + RenderTime::perMillisecond / 2) / RenderTime::perMillisecond));
        track.addEvent (message);
    }

    juce::MidiFile file;
    file.setTicksPerQuarterNote (1000);
    file.addTrack (track);

    juce::FileOutputStream out (temp->getFile());

    if (! out.openedOk() || ! file.writeTo (out, 0))
        return juce::Result::fail ("cannot write " + target.getFullPathName());

    out.flush();

    if (out.getStatus().failed())
        return juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + out.getStatus().getErrorMessage());

    return juce::Result::ok();
}

juce::Result StagedMidi::commit()
{
    return temp->overwriteTargetFileWithTemporary()
               ? juce::Result::ok()
               : juce::Result::fail ("cannot move the finished MIDI file into place at " + target.getFullPathName());
}
