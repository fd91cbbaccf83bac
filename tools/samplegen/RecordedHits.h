#pragma once

#include "Audio.h"
#include "DrumKits.h"
#include "SampleItem.h"

#include <string>

namespace samplegen
{

//==============================================================================
/**
    Pad sounds made from recorded hits: the layer that the kit plays at the pads'
    velocity, its DC removed, trimmed to its onset, tuned where the hit has a
    pitch, what is left of its tail faded to silence at the end of what sounds,
    placed in the stereo field and fitted to its file's rate, channels and length.
*/
class RecordedHits
{
public:
    /** The velocity at which the program plays every pad (100/127). */
    static constexpr double padVelocity = 100.0 / 127.0;

    /** The pad sound, not yet levelled. */
    static Audio pad (const DrumKits&, const Recording&, double rate, int channels, int frames);

    /** A recording made ready to place: DC removed, cut to begin just before its onset,
        with a short fade-in ahead of it. */
    static Audio trimmed (const Audio& recording);

    /** `audio` read `step` times as fast, at `rate`, `frames` long (windowed-sinc
        interpolation, band-limited when it reads faster than 1). */
    static Audio resample (const Audio& audio, double step, double rate, int frames);
};

} // namespace samplegen
