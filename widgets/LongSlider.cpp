/*
 * Turns raw controller values into pixels, which the setters store as live values before asking
 * for a repaint; the paint methods only read them. setLoc also passes the location on as the
 * player's gain.
 */
#include "widgets/LongSlider.h"

#include "sound/Sampler.h"
#include "widgets/Drawing.h"

namespace
{
// The body spans y = 4 to 34, so its middle is knobY, 19.
const juce::Rectangle<float> body { 4.0f, 4.0f, 300.0f, 30.0f };
constexpr float knobY = 19.0f;
} // namespace

LongSlider::LongSlider (AudioEngine* engineToUse) : LayeredComponent ("longSlider"), engine (engineToUse)
{
    setSize (600, 400);
}

LongSlider::~LongSlider() = default;

//==============================================================================
void LongSlider::setSampler (Sampler* samplerToUse)
{
    sampler = samplerToUse;
}

void LongSlider::setState (bool touched)
{
    state = touched;
    repaint();
}

void LongSlider::setLoc (float v)
{
    // v = 127 gives gain 1 and x = 293. Nothing is clamped here, so v must already be within 0 to
    // 127.
    const float g = v / 127.0f;
    loc = 280.0f * g + 13.0f;

    if (sampler != nullptr)
        sampler->setPlayerGain (g);

    repaint();
}

void LongSlider::setPressure (float v)
{
    pressure = 30.0f * v / 127.0f;
    repaint();
}

void LongSlider::setWidth (float v)
{
    width = 300.0f * v / 127.0f;
    repaint();
}

//==============================================================================
LayeredComponent::Look LongSlider::getLook() const
{
    return state ? Look::touched : Look::idle;
}

void LongSlider::paintBase (juce::Graphics& g, Look look) const
{
    const auto bodyPath = Drawing::roundedRectangle (body, 12.0f);

    Drawing::fillBody (g, bodyPath, { 144.0f, 16.0f }, { 256.0f, 16.0f });

    // The touched look leaves its outlines to paintLive, since they must lie over the band.
    if (look == Look::idle)
        Drawing::strokeIdleOutline (g, bodyPath);
    else
        Drawing::trackLine (g, { 7.0f, knobY, 300.0f, 1.0f });
}

void LongSlider::paintLive (juce::Graphics& g) const
{
    // At loc 153 with full width and pressure, the band runs from x = -7 to 313, past both ends of
    // the body.
    Drawing::pressureBand (g, { loc - width / 2.0f - 10.0f, knobY - pressure / 2.0f, 20.0f + width, pressure }, 5.0f,
                           { loc, 13.0f }, { loc, 100.0f });
    Drawing::knob (g, { loc, knobY }, { loc, knobY });
    // Must come after the band and knob, which it trims, and before the outlines, whose ends it
    // would cover.
    Drawing::endMasks (g, { { 0.0f, 0.0f, 5.0f, 40.0f }, { 304.0f, 0.0f, 40.0f, 40.0f } });
    Drawing::strokeTouchOutline (g, Drawing::roundedRectangle (body, 10.0f));
    Drawing::strokeInnerOutline (g, Drawing::roundedRectangle (body.reduced (2.0f), 10.0f));
}

void LongSlider::resized()
{
}
