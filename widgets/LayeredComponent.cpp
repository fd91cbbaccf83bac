/*
 * Paints an element's base, then its live layers when touched.
 */
#include "widgets/LayeredComponent.h"

void LayeredComponent::paint (juce::Graphics& g)
{
    // One reading serves both parts, so they cannot disagree.
    const auto look = getLook();
    paintBase (g, look);

    if (look != Look::idle)
        paintLive (g);
}
