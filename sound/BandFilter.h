#pragma once

#include "sound/OctaveLevels.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

//==============================================================================
/**
    The sliders' band on two channels, as it is heard: the peaking filter that
    makeBandPass describes, then a level stage of its own that takes back the loudness
    the band adds, so that a sweep changes the colour of the sound and not how loud it is.

    The level stage knows what the band adds from the band's power gain in each octave
    (from its coefficients) and the long-term spectrum of the sound it filters (an
    OctaveLevels of the last seconds): a band over the bass of a drum loop takes back
    more than one over its cymbals, and a band over cymbals more than one over a bass
    line. It never raises the level (a band that cuts is not made up for) and follows
    its aim smoothly, so that it moves with the music's balance over several beats, never
    with a single hit.

    The band moves without a click:
    - switched on, it starts from a cleared filter and fades in from the dry sound over
      fadeSamples;
    - switched off, it fades back to the dry sound over fadeSamples, and from then on
      passes the sound untouched, bit for bit;
    - a new centre or Q while it sounds glides the coefficients from where they are to
      the new ones over glideSamples.
    At rest the filter runs on exactly the coefficients it was given.

    Threads: setBand, clear and reset run on the message thread and only leave the wish
    behind the band's own small lock; process runs on the audio thread, takes the wish
    when the lock is free (otherwise at its next block), and allocates nothing.
*/
class BandFilter
{
public:
    BandFilter();

    /** The band's mean power gain, |H|^2, over each of the octaves that OctaveLevels measures. */
    using OctaveGains = std::array<double, OctaveLevels::numOctaves>;

    /** The channels filtered; any further ones pass untouched. */
    static constexpr int numChannels = 2;

    /** 5 ms at the sound's fixed rate: the fade between the dry sound and the band. */
    static constexpr int fadeSamples = 220;

    /** One block of 512 samples: the glide to a new centre or Q. */
    static constexpr int glideSamples = 512;

    /** How quickly the level stage follows its aim (time constant, seconds). */
    static constexpr double levelSeconds = 0.01;

    /** Switches the band on, or moves it, with `coefficients` designed for the sound's
        fixed rate. */
    void setBand (const juce::IIRCoefficients& coefficients) noexcept;

    /** The same, with the band's octave gains already worked out (octaveGains), for
        filters that share one band. */
    void setBand (const juce::IIRCoefficients& coefficients, const OctaveGains& gains) noexcept;

    /** Fades the band out: the sound passes unchanged from fadeSamples on. */
    void clear() noexcept;

    /** Off at once, with the filter cleared: for a device that (re)starts, whose first
        block does not follow the last one heard. */
    void reset() noexcept;

    /** True from setBand until clear or reset. */
    bool isActive() const noexcept      { return active.load (std::memory_order_relaxed); }

    /** The coefficients given last. */
    juce::IIRCoefficients getCoefficients() const noexcept;

    /** Two bands that filter the parts of one mix (the pads and the loop) weigh their
        level against the spectrum of both parts together, so that they keep the loudness
        of the mix with one and the same level. Before the first block; both must be
        rendered on the same thread. */
    static void shareLevel (BandFilter& a, BandFilter& b) noexcept;

    /** Filters the first two of `numChannels` channels in place; null channels are skipped. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    //==============================================================================
    static OctaveGains octaveGains (const juce::IIRCoefficients&, double sampleRate) noexcept;

    /** The level stage's gain for a band of `gains` over a sound whose spectrum is the sum
        of `content` and `moreContent` (if not null): the inverse of the band's loudness
        gain, at most 1. */
    static double levelGain (const OctaveGains& gains, const OctaveLevels& content,
                             const OctaveLevels* moreContent = nullptr) noexcept;

private:
    using Coefficients = std::array<double, 5>; // b0 b1 b2 a1 a2, normalised

    /** What the message thread asks for, under `lock`. */
    struct Wish
    {
        Coefficients coefficients { 1.0, 0.0, 0.0, 0.0, 0.0 };
        OctaveGains gains {};
        bool on = false;
        bool cut = false;           // reset: off at once, until the audio thread has seen it
        juce::uint32 serial = 0;    // counts the wishes, so that the audio thread sees each change
    };

    void takeWish() noexcept;
    void startFade (double towards) noexcept;

    juce::SpinLock lock;
    Wish wish;
    std::atomic<bool> active { false };

    //==============================================================================
    // The audio thread's own.
    juce::uint32 heardSerial = 0;

    Coefficients current { 1.0, 0.0, 0.0, 0.0, 0.0 }, target = current, coefficientStep {};
    int glideLeft = 0;

    double levelAim() const noexcept;

    OctaveLevels heard;
    const OctaveLevels* heardBySharer = nullptr;
    OctaveGains gains {};
    double gain = 1.0;

    /** How much of the band is heard, 0 (dry) to 1, and where it is heading. */
    double mix = 0.0, mixStep = 0.0;

    //==============================================================================
    // The filter runs in parts of at most partSamples, on the same coefficients from part
    // to part at rest (a glide moves them on sample by sample), with the level stage's
    // gain and the fade moving on from sample to sample as straight lines. A part ends
    // where a fade or a glide ends.
    static constexpr int partSamples = 32;

    /** Both channels side by side in one register, the first in lane 0. */
    using Pair = double __attribute__ ((vector_size (16)));

    template <bool fading, bool gliding>
    void filterPart (float* first, float* second, int numSamples, double gainStep) noexcept;

    /** The level stage's gain, n samples on, keeps follow[n] of its distance from its aim. */
    std::array<double, partSamples + 1> follow {};

    /** Direct form I, both channels at once: the last two inputs and outputs. Unlike the
        transposed forms it keeps no sums of the coefficients' making, so that a glide
        moves the sound and not what the filter remembers. */
    Pair x1 {}, x2 {}, y1 {}, y2 {};
};
