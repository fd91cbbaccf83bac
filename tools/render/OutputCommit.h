#pragma once

#include <juce_core/juce_core.h>

#include <vector>

//==============================================================================
/**
    Moves a render's finished outputs from their staging folders into place, all or
    nothing: each by a rename on its own file system, and, if any move fails, every move
    already made is taken back, so that each target is again the file it was (or nothing,
    where there was nothing).

    A file it replaces is kept under a second name (a hard link where the file system has
    them) until the last move has succeeded.
*/
class OutputCommit
{
public:
    /** A finished file, to replace whatever regular file is at `target`. */
    void addFile (const juce::File& staged, const juce::File& target);

    /** A finished folder of files: renamed to `target` where nothing is there, else its
        files are moved into the folder there, replacing files of the same names. */
    void addFolder (const juce::File& staged, const juce::File& target);

    /** Moves everything into place; on a failure takes back what it moved and says why. */
    juce::Result run();

private:
    struct Planned
    {
        juce::File staged, target;
        bool isFolder;
    };

    struct Done
    {
        juce::File staged, target, previous; // previous: where the replaced file waits, if there was one
    };

    juce::Result moveFile (const juce::File& staged, const juce::File& target);
    juce::Result moveFolder (const juce::File& staged, const juce::File& target);
    void takeBack();
    void finishDone();

    std::vector<Planned> planned;
    std::vector<Done> done;
};
