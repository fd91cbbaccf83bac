#include "surface/ButtonGrid.h"

#include "sound/AudioEngine.h"
#include "surface/Pad.h"
#include "widgets/Drawing.h"

namespace
{
constexpr int columns = 4;
constexpr int padSize = 100;
constexpr int padPitch = 108; // 100 pixels and an 8-pixel gap
constexpr int margin = 5;

/** Pads are created row by row from the top left; pad indices run from the bottom row up. */
constexpr int creationIndexOf (int padIndex)
{
    return (columns - 1 - padIndex / columns) * columns + padIndex % columns;
}
} // namespace

//==============================================================================
ButtonGrid::ButtonGrid (AudioEngine* engineToUse, const TimeSource& clockTime) : engine (engineToUse), time (clockTime)
{
    for (auto& pad : padComponents)
    {
        pad = std::make_unique<Pad> (time);
        addAndMakeVisible (*pad);
    }

    // The floor covers the whole grid.
    setOpaque (true);
    setSize (400, 400);

    for (int i = 0; i < numPads; ++i)
        pads[(size_t) i] = padComponents[(size_t) creationIndexOf (i)].get();
}

ButtonGrid::~ButtonGrid()
{
    // In creation order.
    for (auto& pad : padComponents)
        pad = nullptr;
}

void ButtonGrid::paint (juce::Graphics& g)
{
    g.fillAll (Drawing::surface);
}

void ButtonGrid::resized()
{
    for (int j = 0; j < numPads; ++j)
        padComponents[(size_t) j]->setBounds (margin + padPitch * (j % columns),
                                              margin + padPitch * (j / columns),
                                              padSize, padSize);
}

void ButtonGrid::actionListenerCallback (const juce::String&)
{
}

//==============================================================================
void ButtonGrid::setPadState (int padIndex, bool touched)
{
    if (! isPadIndex (padIndex))
        return;

    auto& pad = *pads[(size_t) padIndex];
    pad.setState (touched);

    // Every touch and every release leaves repeat mode; a touch starts the hold anew.
    pad.repeatAt (touched ? time.now() + holdTime : ClockTime::never);

    if (touched)
    {
        if (engine != nullptr)
            engine->sampleSynth.noteOn (AudioEngine::midiChannel, AudioEngine::firstPadNote + padIndex, AudioEngine::noteVelocity);

        return;
    }

    // The pad's note in each of the four banks: a repeat may be playing any of them.
    if (engine != nullptr)
        for (int bank = 0; bank < AudioEngine::numBanks; ++bank)
            engine->sampleSynth.noteOff (AudioEngine::midiChannel,
                                         AudioEngine::firstPadNote + AudioEngine::padsPerBank * bank + padIndex,
                                         0.0f, true);
}

ClockTime::Time ButtonGrid::getHoldDeadline (int padIndex) const
{
    return isPadIndex (padIndex) ? pads[(size_t) padIndex]->getValues().getRepeatDeadline() : ClockTime::never;
}

void ButtonGrid::setX (int padIndex, float x)
{
    if (isPadIndex (padIndex))
        pads[(size_t) padIndex]->setX (x);
}

void ButtonGrid::setY (int padIndex, float y)
{
    if (isPadIndex (padIndex))
        pads[(size_t) padIndex]->setY (y);
}

void ButtonGrid::setPressure (int padIndex, float p)
{
    if (isPadIndex (padIndex))
        pads[(size_t) padIndex]->setPressure (p);
}

Pad* ButtonGrid::getPad (int padIndex) const
{
    return isPadIndex (padIndex) ? pads[(size_t) padIndex] : nullptr;
}
