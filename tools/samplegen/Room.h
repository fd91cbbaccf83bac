#pragma once

#include "Audio.h"

#include <vector>

namespace samplegen
{

//==============================================================================
/**
    A small stereo room: a handful of early reflections that differ between the
    ears, then a four-line feedback delay network with damping for the tail. It
    gives the dry synthesised hits the air of being played in a real space.
*/
class Room
{
public:
    struct Settings
    {
        double size = 1.0;          // scales every delay; 1 is a small studio room
        double decaySeconds = 0.5;  // time for the tail to fall by 60 dB
        double dampingHz = 6000.0;  // the tail loses its highs above this
        double early = 0.6;         // level of the early reflections
        double late = 0.4;          // level of the tail
    };

    /** Adds the room's answer to `audio`, in place: the dry signal stays, the room's
        sound, scaled by `wet`, is added. A mono buffer gets the mid of the stereo room. */
    static void apply (Audio& audio, const Settings& settings, double wet);

    /** Brings a dry note to its end in time for its file, then adds the room's answer: a
        damper comes down on the note as late as lets the note, and the room's tail after
        it, die away before the file's final fade (Audio::endInTime). */
    static void applyInTime (Audio& audio, const Settings& settings, double wet);
};

} // namespace samplegen
