#pragma once

#include "Dsp.h"

#include <cmath>
#include <utility>
#include <vector>

namespace samplegen
{

//==============================================================================
/**
    A struck drum head: the modes of a circular membrane, each decaying at its own
    rate, whose pitch starts sharp and bends down as the struck head relaxes.
*/
class Membrane
{
public:
    struct Mode
    {
        double ratio;       // frequency relative to the fundamental
        double level;
        double decayFactor; // share of the head's decay time
    };

    struct Strike
    {
        double baseHz;
        double decay;     // seconds
        double bendDepth; // how sharp the pitch starts, as a fraction of it
        double bendTime;  // seconds for the bend to relax by 1/e
        double attack;    // seconds
    };

    Membrane (std::vector<Mode> headModes, Strike strikeToUse, double sampleRate)
        : modes (std::move (headModes)), strike (strikeToUse), rate (sampleRate), phases (modes.size(), 0.0)
    {
    }

    /** The head's next sample, `t` seconds after the strike. */
    double next (double t)
    {
        const auto bend = 1.0 + strike.bendDepth * std::exp (-t / strike.bendTime);
        double body = 0.0;

        for (size_t m = 0; m < modes.size(); ++m)
        {
            phases[m] += Dsp::twoPi * strike.baseHz * modes[m].ratio * bend / rate;
            body += modes[m].level * std::sin (phases[m]) * Dsp::attackDecay (t, strike.attack, strike.decay * modes[m].decayFactor);
        }

        return body;
    }

private:
    std::vector<Mode> modes;
    Strike strike;
    double rate;
    std::vector<double> phases;
};

} // namespace samplegen
