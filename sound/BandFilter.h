#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

//==============================================================================
/**
    The sliders' band on two channels, as it is heard: the peaking filter that
    makeBandPass describes, then a level stage of its own that takes back the loudness
    the band adds (bandLevelGain), so that a sweep changes the colour of the sound and
    not how loud it is.

    The band moves without a click:
    - switched on, it starts from a cleared filter and fades in from the dry sound over
      fadeSamples;
    - switched off, it fades back to the dry sound over fadeSamples, and from then on
      passes the sound untouched, bit for bit;
    - a new centre or Q while it sounds glides the coefficients, and the level with
      them, from where they are to the new ones over glideSamples.
    At rest the filter runs on exactly the coefficients it was given.

    Threads: setBand, clear and reset run on the message thread and only leave the wish
    behind the band's own small lock; process runs on the audio thread, takes the wish
    when the lock is free (otherwise at its next block), and allocates nothing.
*/
class BandFilter
{
public:
    /** The channels filtered; any further ones pass untouched. */
    static constexpr int numChannels = 2;

    /** 5 ms at the sound's fixed rate: the fade between the dry sound and the band. */
    static constexpr int fadeSamples = 220;

    /** One block of 512 samples: the glide to a new centre or Q. */
    static constexpr int glideSamples = 512;

    /** Switches the band on, or moves it: `coefficients` for the filter, followed by
        `levelGain` (at most 1). */
    void setBand (const juce::IIRCoefficients& coefficients, float levelGain) noexcept;

    /** Fades the band out: the sound passes unchanged from fadeSamples on. */
    void clear() noexcept;

    /** Off at once, with the filter cleared: for a device that (re)starts, whose first
        block does not follow the last one heard. */
    void reset() noexcept;

    /** True from setBand until clear or reset. */
    bool isActive() const noexcept      { return active.load (std::memory_order_relaxed); }

    /** The coefficients and level gain given last. */
    juce::IIRCoefficients getCoefficients() const noexcept;
    float getLevelGain() const noexcept;

    /** Filters the first two of `numChannels` channels in place; null channels are skipped. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

private:
    using Coefficients = std::array<double, 5>; // b0 b1 b2 a1 a2, normalised

    /** What the message thread asks for, under `lock`. */
    struct Wish
    {
        Coefficients coefficients { 1.0, 0.0, 0.0, 0.0, 0.0 };
        double levelGain = 1.0;
        bool on = false;
        bool cut = false;           // reset: off at once, until the audio thread has seen it
        juce::uint32 serial = 0;    // counts the wishes, so that the audio thread sees each change
    };

    void takeWish() noexcept;
    void startFade (double towards) noexcept;
    void clearState() noexcept;

    juce::SpinLock lock;
    Wish wish;
    std::atomic<bool> active { false };

    //==============================================================================
    // The audio thread's own.
    juce::uint32 heardSerial = 0;

    Coefficients current { 1.0, 0.0, 0.0, 0.0, 0.0 }, target = current, coefficientStep {};
    double gain = 1.0, gainTarget = 1.0, gainStep = 0.0;
    int glideLeft = 0;

    /** How much of the band is heard, 0 (dry) to 1, and where it is heading. */
    double mix = 0.0, mixStep = 0.0;

    /** Direct form I: the last two inputs and outputs of each channel. */
    struct State { double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0; };
    std::array<State, numChannels> state;
};
