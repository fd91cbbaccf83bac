#pragma once

#include "offline/RenderPorts.h"
#include "tools/render/StagedOutput.h"

#include <memory>
#include <vector>

//==============================================================================
/** What the program sent to the controller, as a Standard MIDI File whose ticks are
    milliseconds, written into a temporary file beside its target once the render is done. */
class StagedMidi final : public StagedOutput
{
public:
    /** Checks the target, before the render. */
    juce::Result open (const juce::File& target);

    /** Writes everything sent into the temporary file. */
    juce::Result write (const std::vector<RenderPorts::Sent>& sent);

    juce::Result commit() override;

private:
    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temp;
};
