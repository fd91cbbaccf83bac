/*
 * Turns touch, pressure and location into sound and picture: each of the three setters stores a
 * live value, tells the engine if there is one, and asks for a repaint. Touch switches the note,
 * pressure sets the pitch, and location sets both the LFO rate and the pointer's angle.
 */
#include "widgets/Rotary.h"

#include "sound/AudioEngine.h"
#include "widgets/Drawing.h"

#include <cmath>

namespace
{
const juce::Point<float> centre { 55.0f, 55.0f };
const juce::Rectangle<float> body { 5.0f, 5.0f, 100.0f, 100.0f };
} // namespace

Rotary::Rotary (AudioEngine* engineToUse, int rotaryIndex) : engine (engineToUse), index (rotaryIndex)
{
    setSize (110, 110);
}

Rotary::~Rotary() = default;

//==============================================================================
int Rotary::getNote() const noexcept
{
    // Any index but 0 counts as the second rotary, the same test as in pitchFor.
    return AudioEngine::rotaryNotes[index != 0 ? 1 : 0];
}

double Rotary::pitchFor (int index, float v) noexcept
{
    const float x = v / 127.0f;
    // From v = 0 to 127 this runs from 150 to 250 for index 0 and from 300 to 400 otherwise.
    return index != 0 ? 100.0f * x + 300.0f : 100.0f * x + 150.0f;
}

double Rotary::lfoRateFor (float v) noexcept
{
    // The added 4 keeps the rate above zero at v = 0; v = 127 gives 304.
    return 300.0f * v / 127.0f + 4.0f;
}

float Rotary::angleFor (float v) noexcept
{
    // The turn in single precision, the angle in double, stored in single.
    const float turn = v / 126.0f;
    // y grows downwards, so v = 0 points straight up and 31.5 to the right. A full turn takes 126
    // steps, so 127 ends about 2.9 degrees past the top.
    return (float) (2.0 * 3.14159265 * turn - 1.570796325);
}

//==============================================================================
void Rotary::setState (bool touched)
{
    state = touched;

    if (engine != nullptr)
    {
        if (touched)
            engine->sineSynth.noteOn (AudioEngine::midiChannel, getNote(), 1.0f);
        else
            engine->sineSynth.noteOff (AudioEngine::midiChannel, getNote(), 0.0f, true);
    }

    repaint();
}

void Rotary::setPressure (float v)
{
    pressure = 90.0f * (v / 127.0f);

    if (engine != nullptr)
        engine->setPitch (index, pitchFor (index, v));

    repaint();
}

void Rotary::setLocation (float v)
{
    angle = angleFor (v);

    if (engine != nullptr)
        engine->setLFO (index, lfoRateFor (v));

    repaint();
}

//==============================================================================
LayeredComponent::Look Rotary::getLook() const
{
    return state ? Look::touched : Look::idle;
}

void Rotary::paintBase (juce::Graphics& g, Look look) const
{
    if (look == Look::idle)
        g.fillAll (Drawing::surface);

    Drawing::idleBody (g, Drawing::circle (body), { 55.0f, 55.0f }, { 88.0f, 88.0f });
}

void Rotary::paintLive (juce::Graphics& g) const
{
    // A vector of length 1, so each factor below is a distance in pixels from the centre.
    const auto direction = juce::Point<float> (std::cos (angle), std::sin (angle));

    Drawing::pointer (g, centre, centre + direction * pointerLength);
    Drawing::strokeTouchOutline (g, Drawing::circle (body), 4.0f, Drawing::opaqueTouchGreen);
    Drawing::strokeInnerOutline (g, Drawing::circle (body.reduced (1.0f)));
    // The pressure circle and hub go over the pointer's inner end, and the marker goes on top of
    // everything.
    Drawing::pressureCircle (g, centre.x, centre.y, pressure, centre);
    Drawing::hub (g, centre, centre);
    Drawing::marker (g, centre + direction * markerRadius);
}

void Rotary::resized()
{
}
