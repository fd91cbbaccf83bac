#pragma once

#include "sound/BandFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

//==============================================================================
/**
    An audio source heard through the sliders' band: it renders the source it owns and
    runs a BandFilter over the first two channels. The loop plays through one, and the
    engine sets its band together with its own.

    Threads: as BandFilter. The source is prepared and rendered as any AudioSource; a
    (re)start of the device turns the band off at once.
*/
class BandFilterSource : public juce::AudioSource
{
public:
    /** Takes ownership of `source`. */
    explicit BandFilterSource (std::unique_ptr<juce::AudioSource> source);
    ~BandFilterSource() override;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo&) override;

    BandFilter& getBand() noexcept              { return band; }
    const BandFilter& getBand() const noexcept  { return band; }

    juce::AudioSource& getSource() const noexcept  { return *input; }

private:
    std::unique_ptr<juce::AudioSource> input;
    BandFilter band;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandFilterSource)
};
