/*
 * Keeps one sentence for each kind of problem in a map, and sizes and paints the note from it.
 * setProblem() and dismiss() change the map or the dismissed flag and then call update(), which
 * works out the buttons, bounds and visibility. The map is ordered by Problem, so getText() and
 * paint() give the sentences in the enum's order, whichever was set first.
 */
#include "app/ProblemNotice.h"

namespace
{
constexpr int margin = 12;
constexpr int lineHeight = 18;
constexpr int buttonHeight = 24;
const juce::Colour background (0xF0202020);
const juce::Colour border (0xFFE0A030);
} // namespace

ProblemNotice::ProblemNotice()
{
    // Both buttons are added hidden; the settings button stays so until update() finds an audio
    // problem and a handler.
    for (auto* button : { &settingsButton, &dismissButton })
        addChildComponent (*button);

    dismissButton.setVisible (true);
    dismissButton.onClick = [this] { dismiss(); };
    settingsButton.onClick = [this] { if (onAudioSettings != nullptr) onAudioSettings(); };

    setSize (width, 0);
    setVisible (false);
}

ProblemNotice::~ProblemNotice() = default;

void ProblemNotice::setProblem (Problem problem, const juce::String& sentence)
{
    const auto found = sentences.find (problem);
    const auto before = found != sentences.end() ? found->second : juce::String();

    // Reporting the same sentence again does not bring back a dismissed note. Clearing a problem
    // that was never set ends here too, empty against empty.
    if (sentence == before)
        return;

    if (sentence.isEmpty())
        sentences.erase (problem);
    else
    {
        sentences[problem] = sentence;
        dismissed = false;
    }

    update();
}

juce::String ProblemNotice::getText() const
{
    juce::StringArray lines;

    for (const auto& [problem, sentence] : sentences)
        lines.add (sentence);

    return lines.joinIntoString ("\n");
}

void ProblemNotice::dismiss()
{
    dismissed = true;
    update();
}

juce::String ProblemNotice::describeSampleProblems (int problems, bool setFound)
{
    if (! setFound)
        return "The program's samples were not found, so the pads, the loop and the cheer are silent: reinstall Vorna Demo Lab.";

    if (problems <= 0)
        return {};

    return juce::String (problems) + (problems == 1 ? " sample is" : " samples are")
         + " missing or damaged, so some sounds are silent: reinstall Vorna Demo Lab.";
}

void ProblemNotice::update()
{
    // The handler is checked only here, so one set later shows its button at the next update().
    settingsButton.setVisible (sentences.count (Problem::audioDevice) != 0 && onAudioSettings != nullptr);

    // Two lines for each sentence; the note takes no more of the surface than it needs.
    const auto height = margin + (int) sentences.size() * lineHeight * 2 + 6 + buttonHeight + margin;
    // Two sentences give a height of 12 + 2 * 18 * 2 + 6 + 24 + 12 = 126; in a parent 800 wide the
    // left edge is (800 - 560) / 2 = 120.
    setBounds ((getParentWidth() > 0 ? getParentWidth() - width : 0) / 2, top, width, height);
    setVisible (! sentences.empty() && ! dismissed);
    repaint();
}

void ProblemNotice::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (background);
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (border);
    g.drawRoundedRectangle (area, 6.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (14.0f));
    // Leaves out the strip where resized() puts the buttons and the gap of 6 above it, the same
    // measures that update() adds up.
    auto text = getLocalBounds().reduced (margin).withTrimmedBottom (buttonHeight + 6);

    for (const auto& [problem, sentence] : sentences)
        g.drawFittedText (sentence, text.removeFromTop (lineHeight * 2), juce::Justification::centredLeft, 2, 1.0f);
}

void ProblemNotice::resized()
{
    auto buttons = getLocalBounds().reduced (margin).removeFromBottom (buttonHeight);
    dismissButton.setBounds (buttons.removeFromRight (90));
    buttons.removeFromRight (8);
    settingsButton.setBounds (buttons.removeFromRight (140));
}
