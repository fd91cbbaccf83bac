#pragma once

#include "offline/RenderPorts.h"
#include "tools/render/StagedOutput.h"

#include <vector>

//==============================================================================
/** What the program sent to the controller, as a Standard MIDI File whose ticks are
    milliseconds, written into its staging folder once the render is done. */
class StagedMidi final : public StagedOutput
{
public:
    /** Makes the staging folder, before the render. */
    juce::Result open (const juce::File& target);

    /** Writes everything sent into the staged file and flushes it to the disk. */
    juce::Result write (const std::vector<RenderPorts::Sent>& sent);

    void addTo (OutputCommit& commit) const override;
};
