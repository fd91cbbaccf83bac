#pragma once

#include "widgets/LayeredComponent.h"

class AudioEngine;

//==============================================================================
/** The controller's mode button: drawn like the touch buttons, but static. No control
    event message reaches it and it always shows the same picture. */
class ModeButton : public LayeredComponent
{
public:
    explicit ModeButton (AudioEngine* engine);
    ~ModeButton() override;

    /** Always idle: its picture is all base. */
    Look getLook() const override;
    void paintBase (juce::Graphics&, Look) const override;
    void resized() override;

private:
    [[maybe_unused]] AudioEngine* engine = nullptr; // the mode button makes no call through it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeButton)
};
