#pragma once

#include "tools/render/RenderOptions.h"

//==============================================================================
/**
    The files a render reads and writes, checked before anything is read or written, so
    that a render never harms a file it was not asked to write:

    - no output may name the input, nor two outputs one file: names are compared as real
      paths (links, "..", "." resolved) and existing files by their identity on the disk
      (hard links, bind mounts);
    - an output that exists must be a regular file (for pictures, a folder), never a
      device, a FIFO or a socket, and its folder must exist;
    - an output that is a symbolic link is written where the link points, keeping the link.
*/
class RenderTargets
{
public:
    /** Refuses outputs that name the input or one another: a usage error. */
    static juce::Result findClash (const RenderOptions& options);

    /** Refuses outputs that are not files (or folders) that can be written, and turns each
        output into the real path it names. */
    static juce::Result resolveOutputs (RenderOptions& options);
};
