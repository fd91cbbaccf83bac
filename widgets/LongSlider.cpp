#include "widgets/LongSlider.h"

#include "sound/Sampler.h"
#include "widgets/Drawing.h"

namespace
{
const juce::Rectangle<float> body { 4.0f, 4.0f, 300.0f, 30.0f };
constexpr float knobY = 19.0f;
} // namespace

LongSlider::LongSlider (AudioEngine* engineToUse) : juce::Component ("longSlider"), engine (engineToUse)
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
void LongSlider::paint (juce::Graphics& g)
{
    const auto bodyPath = Drawing::roundedRectangle (body, 12.0f);

    Drawing::fillBody (g, bodyPath, { 144.0f, 16.0f }, { 256.0f, 16.0f });

    if (! state)
    {
        Drawing::strokeIdleOutline (g, bodyPath);
        return;
    }

    Drawing::trackLine (g, { 7.0f, knobY, 300.0f, 1.0f });
    Drawing::pressureBand (g, { loc - width / 2.0f - 10.0f, knobY - pressure / 2.0f, 20.0f + width, pressure }, 5.0f,
                           { loc, 13.0f }, { loc, 100.0f });
    Drawing::knob (g, { loc, knobY }, { loc, knobY });
    Drawing::endMasks (g, { { 0.0f, 0.0f, 5.0f, 40.0f }, { 304.0f, 0.0f, 40.0f, 40.0f } });
    Drawing::strokeTouchOutline (g, Drawing::roundedRectangle (body, 10.0f));
    Drawing::strokeInnerOutline (g, Drawing::roundedRectangle (body.reduced (2.0f), 10.0f));
}

void LongSlider::resized()
{
}
