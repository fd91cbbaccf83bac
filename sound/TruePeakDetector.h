#pragma once

//==============================================================================
/**
    The true peak of a signal, 4x oversampled as ITU-R BS.1770-4 (Annex 2) measures it:
    the standard's 48-tap interpolation filter, in four phases of twelve taps, finds four
    points between each two samples, at a quarter of a sample from each other; the true
    peak is the largest magnitude among those points and the samples themselves.

    The filter's outer phases have a gain of 1.0016 at low frequencies, so the standard
    reads a constant signal 0.014 dB above its level. Here the whole filter is scaled by
    the inverse of that gain: a constant (or a bass tone) reads exactly its level, and
    everything else 0.014 dB below the standard's own reading (the limiter's output,
    held at -1 dBTP so measured, can read up to -0.986 dBTP by the filter as published).

    Used by the output limiter on the audio thread: allocates nothing, locks nothing.
*/
class TruePeakDetector
{
public:
    static constexpr int numPhases = 4;
    static constexpr int numTaps = 12;

    /** The standard's coefficients, by phase; phase p interpolates the point (p + 0.5) / 4
        of a sample after sample i - 6 from samples i - 11 to i. The last two phases are
        the first two reversed. */
    static constexpr double standardFilter[numPhases][numTaps] = {
        { 0.0017089843750, 0.0109863281250, -0.0196533203125, 0.0332031250000, -0.0594482421875, 0.1373291015625,
          0.9721679687500, -0.1022949218750, 0.0476074218750, -0.0266113281250, 0.0148925781250, -0.0083007812500 },
        { -0.0291748046875, 0.0292968750000, -0.0517578125000, 0.0891113281250, -0.1665039062500, 0.4650878906250,
          0.7797851562500, -0.2003173828125, 0.1015625000000, -0.0582275390625, 0.0330810546875, -0.0189208984375 },
        { -0.0189208984375, 0.0330810546875, -0.0582275390625, 0.1015625000000, -0.2003173828125, 0.7797851562500,
          0.4650878906250, -0.1665039062500, 0.0891113281250, -0.0517578125000, 0.0292968750000, -0.0291748046875 },
        { -0.0083007812500, 0.0148925781250, -0.0266113281250, 0.0476074218750, -0.1022949218750, 0.9721679687500,
          0.1373291015625, -0.0594482421875, 0.0332031250000, -0.0196533203125, 0.0109863281250, 0.0017089843750 },
    };

    /** What the standard's filter is multiplied by here (1 / 1.0016): a constant reads as itself. */
    static constexpr double scale = []
    {
        double gain = 0.0;

        for (auto tap : standardFilter[0])
            gain += tap;

        return 1.0 / gain;
    }();

    /** Samples before the first one given that the detector reads. */
    static constexpr int history = numTaps - 1;

    /** The points found for sample i lie between samples i - lag and i - lag + 1. */
    static constexpr int lag = numTaps / 2;

    /** The most samples the detector takes at a time. */
    static constexpr int width = 8;

    /** The most the true peak can exceed the largest sample magnitude among the twelve
        samples around it: below the ceiling divided by this, no point can reach it. */
    static float largestGain() noexcept;

    /** For each i in [0, n), raises envelope[i] to the true peak of the stretch from
        samples[i - lag] to samples[i - lag + 1], both included. Reads samples[-history]
        to samples[m - 1] and writes envelope[0] to envelope[m - 1], where m is n rounded
        up to a multiple of `width`: the caller provides that much room. */
    static void raise (const float* samples, int n, float* envelope) noexcept;

    /** The largest magnitude among `n` samples; infinity when any is not a finite number. */
    static float samplePeak (const float* samples, int n) noexcept;
};
