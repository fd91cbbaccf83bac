#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

//==============================================================================
/**
    The band filter that the sliders sweep over the sound: a peaking filter that lifts
    the band around `centreFrequency` by the square of `gainFactor` (4 gives 16 times,
    +24 dB) and passes the rest of the spectrum at unity. The higher `q`, the
    narrower the band.

    With w = 2 pi max(f, 2) / rate, alpha = sin(w) / (2 q) and A = max(0, gainFactor):
    b0 = 1 + alpha A, b1 = -2 cos(w), b2 = 1 - alpha A, a0 = 1 + alpha / A,
    a1 = -2 cos(w), a2 = 1 - alpha / A, normalised by a0.
*/
juce::IIRCoefficients makeBandPass (double sampleRate, double centreFrequency, double q, double gainFactor) noexcept;
