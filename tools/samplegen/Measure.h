#pragma once

#include "Audio.h"

#include <vector>

namespace samplegen
{

//==============================================================================
/**
    What a listener hears of a sound, measured: its loudness as a meter weighs it,
    its decay, its spectral balance and its pitch. The generator levels the set
    with `loudness`; the report tool prints the rest.
*/
class Measure
{
public:
    /** The loudest 400 ms of a sound in LUFS: K-weighted (ITU-R BS.1770) mean square
        summed over the channels the listener hears (a mono file plays on both), after
        the 5 ms fade-in with which the program's sampler starts every note. */
    static double loudness (const Audio&);

    static double peakDb (const Audio&);

    /** The largest absolute mean of a channel. */
    static double dc (const Audio&);

    /** RMS of the last 10 ms, dBFS (-200 for digital silence). */
    static double tailDb (const Audio&);

    /** How far the sound has fallen one sixteenth of the beat grid (6784 frames at
        44100 Hz) after its loudest 10 ms, in dB (positive: quieter). */
    static double decayAfterSixteenthDb (const Audio&);

    /** Spectral centroid of the first 300 ms after the onset: the mean frequency
        weighted by magnitude, Hz. */
    static double centroidHz (const Audio&);

    /** Share of the energy of the first 300 ms above `hz`. */
    static double shareAbove (const Audio&, double hz);

    /** The frequency of the strongest spectral peak between `lowHz` and `highHz` in the
        first `seconds`, interpolated between bins. */
    static double strongestHz (const Audio&, double lowHz, double highHz, double seconds = 0.5);

    /** Power spectrum of `samples` (Hann window, zero-padded to a power of two at
        least `minSize`): bin k is k * rate / size Hz. */
    static std::vector<double> powerSpectrum (const std::vector<double>& samples, int minSize = 0);

    /** The mono mix. */
    static std::vector<double> mono (const Audio&);
};

} // namespace samplegen
