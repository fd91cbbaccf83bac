#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

//==============================================================================
/**
    A note over the top of the surface that says, in one plain sentence each, what keeps
    the program from playing (no audio device, missing or damaged samples) and what to do.

    It shows while it has something to say, until the user dismisses it; a problem that
    is new or changed shows it again, and one that goes away takes its sentence with it.
    Beside the sentences it offers the Audio Settings while the audio device is the
    problem. It lies in the surface's coordinates above the mouse mask, so it takes the
    clicks over its own area and scales with the surface.

    Message thread only.
*/
class ProblemNotice : public juce::Component
{
public:
    enum class Problem
    {
        audioDevice,
        samples,
        performance // a performance that cannot be played, a take that cannot be written
    };

    static constexpr int width = 560;
    static constexpr int top = 8;

    ProblemNotice();
    ~ProblemNotice() override;

    /** Sets the sentence for `problem`; an empty one clears it. */
    void setProblem (Problem problem, const juce::String& sentence);

    /** Every sentence shown, one a line. */
    juce::String getText() const;

    /** Hides the note until a problem is new or changes, as its Dismiss button does. */
    void dismiss();

    /** What the program's samples problem is, for `problems` missing or damaged files or
        folders (each already reported on standard error), or no set at all. */
    static juce::String describeSampleProblems (int problems, bool setFound);

    /** Opens the Audio Settings; its button shows only while this is set. */
    std::function<void()> onAudioSettings;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void update();

    std::map<Problem, juce::String> sentences;
    bool dismissed = false;
    juce::TextButton settingsButton { "Audio Settings..." }, dismissButton { "Dismiss" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProblemNotice)
};
