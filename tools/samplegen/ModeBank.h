#pragma once

#include <vector>

namespace samplegen
{

//==============================================================================
/**
    A set of exponentially decaying sinusoids (the modes of a struck bar, membrane,
    bell or cymbal), summed by recursive rotation so that hundreds of partials stay
    cheap. Modes above 0.45 of the sample rate are left out so nothing aliases.
*/
class ModeBank
{
public:
    explicit ModeBank (double sampleRate);

    /** A mode of `frequency` Hz that decays by 1/e every `tau` seconds, starting with
        `amplitude` at phase `phase` (radians). */
    void add (double frequency, double tau, double amplitude, double phase = 0.0);

    /** Adds every mode, struck at frame `start`, to `out`, scaled by `gain`. The strike
        rises over `attack` seconds, which softens it like a felt mallet. */
    void render (std::vector<double>& out, int start, double gain, double attack = 0.0003) const;

    /** Multiplies every mode's frequency by `ratio`. */
    void transpose (double ratio);

private:
    struct Mode { double frequency, tau, amplitude, phase; };

    double sampleRate;
    std::vector<Mode> modes;
};

} // namespace samplegen
