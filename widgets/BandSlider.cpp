#include "widgets/BandSlider.h"

#include "sound/AudioEngine.h"
#include "widgets/Drawing.h"

#include <vector>

//==============================================================================
struct BandSlider::Design
{
    /** The geometry is told for the horizontal slider; a vertical one swaps x and y, and
        counts its location from the top end, so that location 127 is at the top. */
    bool isVertical;

    /** Band thickness at pressure 127, in pixels. */
    float maxPressure;

    /** Whether the idle picture starts with the surface's colour (the touched one always does). */
    bool fillsWhenIdle;

    /** The idle body's gradient, from white to the rim colour. */
    juce::Point<float> idleBodyFrom, idleBodyTo;

    /** What the end masks cut back to the body when touched. */
    std::vector<juce::Rectangle<float>> endMasks;
};

const BandSlider::Design BandSlider::horizontal {
    false, 26.0f, true, { 88.0f, 16.0f }, { 224.0f, 24.0f },
    { { 0.0f, 0.0f, 5.0f, 40.0f }, { 164.0f, 0.0f, 40.0f, 40.0f } }
};

const BandSlider::Design BandSlider::vertical {
    true, 30.0f, false, { 16.0f, 72.0f }, { 16.0f, 184.0f },
    { { 0.0f, 0.0f, 40.0f, 7.0f }, { 0.0f, 164.0f, 40.0f, 40.0f }, { 0.0f, 0.0f, 7.0f, 170.0f }, { 32.0f, 0.0f, 40.0f, 170.0f } }
};

//==============================================================================
BandSlider::BandSlider (AudioEngine* engineToUse, const Design& designToUse)
    : engine (engineToUse), design (designToUse)
{
    setSize (600, 400);
}

BandSlider::~BandSlider() = default;

float BandSlider::centreFrequencyOf (float v) noexcept
{
    return 5000.0f * (v / 127.0f) + 200.0f;
}

double BandSlider::qOf (float pressurePixels) noexcept
{
    return 0.5 + 7.0f * pressurePixels / 30.0f;
}

void BandSlider::setState (bool touched)
{
    state = touched;

    if (! touched && engine != nullptr)
        engine->clearBand();

    repaint();
}

void BandSlider::setLoc (float v)
{
    const auto x = v / 127.0f;
    loc = design.isVertical ? travel * (1.0f - x) : travel * x;

    if (engine != nullptr)
        engine->setBand (centreFrequencyOf (v), qOf (pressure), gainFactor);

    repaint();
}

void BandSlider::setPressure (float v)
{
    pressure = design.maxPressure * v / 127.0f;
    repaint();
}

//==============================================================================
void BandSlider::paint (juce::Graphics&)
{
}

void BandSlider::resized()
{
}
