#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class AudioEngine;
class Pad;

//==============================================================================
/**
    The four-by-four grid of pads. It numbers the pads as the controller does (pad 0
    bottom left, pad 15 top right) and turns pad events into sound: a touch plays the
    pad's sample from bank 0 at once, and a pad held for 353 calls of its 1 ms hold
    timer enters repeat mode, in which the engine retriggers it on the beat grid.
    A release ends the pad's notes in all four banks.
*/
class ButtonGrid : public juce::Component,
                   public juce::ActionListener,
                   public juce::MultiTimer
{
public:
    static constexpr int numPads = 16;

    explicit ButtonGrid (AudioEngine* engine);
    ~ButtonGrid() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Takes no message: the surface calls the setters below. */
    void actionListenerCallback (const juce::String&) override;

    /** The hold timer of pad `padIndex`. */
    void timerCallback (int padIndex) override;

    /** Pad indices are 0 to 15; any other is ignored. Values are raw, 0 to 127. */
    void setPadState (int padIndex, bool touched);
    void setX (int padIndex, float x);
    void setY (int padIndex, float y);
    void setPressure (int padIndex, float p);

    /** The pad of that pad index, 0 to 15; null for any other. */
    Pad* getPad (int padIndex) const;

    /** The hold timer's calls: a pad enters repeat mode on the call after the counter
        has climbed from -1 to this. */
    static constexpr int holdThreshold = 351;

    /** The hold timer's interval, in milliseconds. */
    static constexpr int holdTimerInterval = 1;

private:
    static bool isPadIndex (int padIndex) noexcept { return juce::isPositiveAndBelow (padIndex, numPads); }

    AudioEngine* engine = nullptr;

    /** The pads by pad index (pointing into padComponents). */
    std::array<Pad*, numPads> pads {};

    /** One hold counter per pad index. */
    std::array<int, numPads> holdCounts;

    /** The pads in creation order: row by row from the top left. */
    std::array<std::unique_ptr<Pad>, numPads> padComponents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonGrid)
};
