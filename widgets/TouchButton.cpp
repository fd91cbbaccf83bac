#include "widgets/TouchButton.h"

#include "sound/AudioEngine.h"
#include "widgets/Drawing.h"

#include <vector>

//==============================================================================
struct TouchButton::Style
{
    const char* componentName;

    /** The closed shape through these points, in order; when empty, `roundedShape`. */
    std::vector<juce::Point<float>> points;
    juce::Rectangle<float> roundedShape;
    float cornerSize;

    /** Where the idle body's gradient runs from white to the rim colour. */
    juce::Point<float> idleBodyFrom, idleBodyTo;

    juce::Point<float> pressureCentre;
    float touchOutlineWidth;

    /** Whether the idle picture starts by covering its bounds in the surface's colour,
        hiding a sibling it overlaps. */
    bool coversWhenIdle;
};

namespace
{
/** The touched body's gradient, the same for every member. */
const juce::Point<float> touchedBodyFrom { 40.0f, 32.0f }, touchedBodyTo { 56.0f, 24.0f };

// One row per member. Columns: component name; closed shape (points in order) or, when
// there are none, a rounded rectangle and its corner size; idle body gradient from, to;
// pressure centre; touch outline width; whether the idle picture covers its bounds.
const TouchButton::Style up      { "upButton", { { 30, 5 }, { 54, 30 }, { 5, 30 } },             {}, 0,                { 40, 32 }, { 56, 24 }, { 30, 20 }, 4.0f, true };
const TouchButton::Style down    { "",         { { 30, 30 }, { 54, 5 }, { 5, 5 } },              {}, 0,                { 40, 32 }, { 56, 24 }, { 30, 16 }, 4.0f, true };
const TouchButton::Style left    { "",         { { 25, 5 }, { 5, 17 }, { 25, 30 } },             {}, 0,                { 40, 32 }, { 56, 8 },  { 14, 17 }, 4.0f, true };
const TouchButton::Style right   { "",         { { 5, 5 }, { 25, 17 }, { 5, 30 } },              {}, 0,                { 40, 32 }, { 56, 24 }, { 16, 17 }, 4.0f, true };
const TouchButton::Style play    { "",         { { 8, 8 }, { 32, 24 }, { 8, 40 } },              {}, 0,                { 40, 32 }, { 56, 24 }, { 17, 24 }, 4.0f, true };
const TouchButton::Style record  { "",         { { 24, 8 }, { 40, 24 }, { 24, 40 }, { 8, 24 } }, {}, 0,                { 24, 24 }, { 64, 72 }, { 24, 24 }, 4.0f, true };
const TouchButton::Style rhombus { "",         { { 24, 8 }, { 40, 16 }, { 24, 24 }, { 8, 16 } }, {}, 0,                { 40, 32 }, { 56, 24 }, { 24, 16 }, 4.0f, false };
const TouchButton::Style stop    { "",         {},                                               { 7, 7, 28, 28 }, 4, { 16, 16 }, { 32, 32 }, { 21, 21 }, 3.0f, true };
} // namespace

//==============================================================================
TouchButton::TouchButton (AudioEngine* engineToUse, const Style& styleToUse)
    : LayeredComponent (styleToUse.componentName), engine (engineToUse), style (styleToUse)
{
    setSize (600, 400);
}

TouchButton::~TouchButton() = default;

void TouchButton::resized()
{
    path = style.points.empty() ? Drawing::roundedRectangle (style.roundedShape, style.cornerSize)
                                : Drawing::polygon (style.points);
}

void TouchButton::setState (bool touched)
{
    state = touched;

    // Every touch cheers, also one while already touched; a release lets the cheer play out.
    if (touched && engine != nullptr)
        engine->sampleSynth.noteOn (AudioEngine::midiChannel, AudioEngine::cheerNote, AudioEngine::noteVelocity);

    repaint();
}

void TouchButton::setPressure (float v)
{
    pressure = 38.0f * v / 127.0f;
    repaint();
}

LayeredComponent::Look TouchButton::getLook() const
{
    return state ? Look::touched : Look::idle;
}

void TouchButton::paintBase (juce::Graphics& g, Look look) const
{
    if (look == Look::idle)
    {
        if (style.coversWhenIdle)
            g.fillAll (Drawing::surface);

        Drawing::idleBody (g, path, style.idleBodyFrom, style.idleBodyTo);
        return;
    }

    Drawing::fillBody (g, path, touchedBodyFrom, touchedBodyTo);
    Drawing::strokeTouchOutline (g, path, style.touchOutlineWidth);
}

void TouchButton::paintLive (juce::Graphics& g) const
{
    Drawing::pressureCircle (g, style.pressureCentre.x, style.pressureCentre.y, pressure);
    Drawing::strokeInnerOutline (g, path);
}

//==============================================================================
UpButton::UpButton (AudioEngine* e) : TouchButton (e, up) {}
DownButton::DownButton (AudioEngine* e) : TouchButton (e, down) {}
LeftButton::LeftButton (AudioEngine* e) : TouchButton (e, left) {}
RightButton::RightButton (AudioEngine* e) : TouchButton (e, right) {}
PlayButton::PlayButton (AudioEngine* e) : TouchButton (e, play) {}
StopButton::StopButton (AudioEngine* e) : TouchButton (e, stop) {}
RecordButton::RecordButton (AudioEngine* e) : TouchButton (e, record) {}
RhombusButton::RhombusButton (AudioEngine* e) : TouchButton (e, rhombus) {}
