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

namespace
{
using D = Drawing;
using juce::Point;
using juce::Rectangle;

/** The geometry the orientations share, told for the horizontal slider: x runs along the
    track, y across it. */
const Rectangle<float> body { 4.0f, 4.0f, 162.0f, 30.0f };
const Rectangle<float> inner { 6.0f, 6.0f, 158.0f, 26.0f };
const Rectangle<float> track { 7.0f, 18.5f, 157.0f, 1.0f };
constexpr float bodyCorner = 12.0f;
constexpr float innerCorner = 10.0f;
constexpr float bandCorner = 10.0f;

/** The track's middle across, and the knob's centre along the track from `loc`. */
constexpr float middle = 19.0f;
constexpr float knobOffset = 8.0f;

/** The pressure band runs past both ends; the end masks cut it back. */
constexpr float bandStart = -5.0f;
constexpr float bandLength = 180.0f;

/** Both orientations draw the touched body with these points, unturned. */
const Point<float> touchedBodyFrom { 144.0f, 16.0f };
const Point<float> touchedBodyTo { 256.0f, 16.0f };

Rectangle<float> turned (bool vertical, Rectangle<float> r)
{
    return vertical ? Rectangle<float> (r.getY(), r.getX(), r.getHeight(), r.getWidth()) : r;
}

Point<float> turned (bool vertical, Point<float> p)
{
    return vertical ? Point<float> (p.y, p.x) : p;
}
} // namespace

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
LayeredComponent::Look BandSlider::getLook() const
{
    return state ? Look::touched : Look::idle;
}

void BandSlider::paintBase (juce::Graphics& g, Look look) const
{
    const auto v = design.isVertical;
    const auto bodyPath = D::roundedRectangle (turned (v, body), bodyCorner);

    if (look == Look::idle)
    {
        if (design.fillsWhenIdle)
            g.fillAll (D::surface);

        D::idleBody (g, bodyPath, design.idleBodyFrom, design.idleBodyTo);
        return;
    }

    g.fillAll (D::surface);
    D::fillBody (g, bodyPath, touchedBodyFrom, touchedBodyTo);
    D::trackLine (g, turned (v, track));
}

void BandSlider::paintLive (juce::Graphics& g) const
{
    const auto v = design.isVertical;

    D::pressureBand (g, turned (v, Rectangle<float> (bandStart, middle - pressure / 2.0f, bandLength, pressure)), bandCorner,
                     turned (v, Point<float> (loc, 13.0f)), turned (v, Point<float> (loc, 100.0f)));
    D::knob (g, turned (v, Point<float> (loc + knobOffset, middle)), turned (v, Point<float> (loc, middle)));

    for (const auto& mask : design.endMasks)
        D::endMasks (g, { mask });

    D::strokeTouchOutline (g, D::roundedRectangle (turned (v, body), bodyCorner));
    D::strokeInnerOutline (g, D::roundedRectangle (turned (v, inner), innerCorner));
}

void BandSlider::resized()
{
}
