// The note that says what keeps the program from playing: shown, dismissed, shown again,
// above the mouse mask, and filled from a sample set with a file missing.

#include "app/Instrument.h"
#include "app/MouseMask.h"
#include "app/ProblemNotice.h"
#include "helpers/FixtureSampleSet.h"
#include "sound/AudioEngine.h"
#include "sound/Sampler.h"
#include "surface/VornaGraph.h"

#include <gtest/gtest.h>

using Problem = ProblemNotice::Problem;

TEST (ProblemNotice, ShowsWhileThereIsAProblemUntilDismissedAndAgainWhenOneIsNew)
{
    juce::Component surface;
    surface.setSize (726, 549);
    ProblemNotice notice;
    surface.addChildComponent (notice);

    EXPECT_FALSE (notice.isVisible());

    notice.setProblem (Problem::audioDevice, "No audio device.");
    EXPECT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.getText(), "No audio device.");

    // Centred at the top of the surface, and only as tall as it needs.
    EXPECT_EQ (notice.getX(), (726 - ProblemNotice::width) / 2);
    EXPECT_LT (notice.getBottom(), 549 / 3);

    notice.setProblem (Problem::samples, "Samples missing.");
    EXPECT_EQ (notice.getText(), "No audio device.\nSamples missing.");

    notice.dismiss();
    EXPECT_FALSE (notice.isVisible());

    // The same again stays dismissed; a problem that goes keeps it so; a changed one shows.
    notice.setProblem (Problem::samples, "Samples missing.");
    notice.setProblem (Problem::audioDevice, {});
    EXPECT_FALSE (notice.isVisible());
    EXPECT_EQ (notice.getText(), "Samples missing.");

    notice.setProblem (Problem::audioDevice, "No audio device, still.");
    EXPECT_TRUE (notice.isVisible());

    // Nothing left to say: hidden.
    notice.setProblem (Problem::audioDevice, {});
    notice.setProblem (Problem::samples, {});
    EXPECT_FALSE (notice.isVisible());
}

TEST (ProblemNotice, ItsButtonsDismissAndOpenTheAudioSettings)
{
    juce::Component surface;
    surface.setSize (726, 549);
    ProblemNotice notice;
    surface.addChildComponent (notice);

    int opened = 0;
    notice.onAudioSettings = [&opened] { ++opened; };

    const auto button = [&notice] (const juce::String& text) -> juce::Button*
    {
        for (auto* child : notice.getChildren())
            if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == text)
                return b;

        return nullptr;
    };

    // The settings are offered only where they help.
    notice.setProblem (Problem::samples, "Samples missing.");
    ASSERT_NE (button ("Audio Settings..."), nullptr);
    EXPECT_FALSE (button ("Audio Settings...")->isVisible());

    notice.setProblem (Problem::audioDevice, "No audio device.");
    EXPECT_TRUE (button ("Audio Settings...")->isVisible());
    button ("Audio Settings...")->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (opened, 1);

    button ("Dismiss")->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (notice.isVisible());
}

TEST (ProblemNotice, AMissingSampleIsShownAboveTheMouseMask)
{
    FixtureSampleSet set;
    ASSERT_TRUE (set.getFolder().getChildFile ("buttons/cheer.wav").deleteFile());
    Instrument instrument (set.getFolder());

    const auto problems = instrument.getEngine().getSampleProblems() + instrument.getSampler().getSampleProblems();
    EXPECT_EQ (problems, 1);

    ProblemNotice notice;
    auto& surface = instrument.getSurface();
    surface.setVisible (true);
    surface.addChildComponent (notice);
    notice.setAlwaysOnTop (true);
    notice.setProblem (Problem::samples, ProblemNotice::describeSampleProblems (problems, true));

    EXPECT_TRUE (notice.isVisible());
    EXPECT_TRUE (notice.getText().contains ("1 sample is missing or damaged")) << notice.getText();
    EXPECT_TRUE (notice.getText().contains ("reinstall")) << notice.getText();

    // Clicks on the note reach the note, not the mask under it; elsewhere the mask takes them.
    auto* hit = surface.getComponentAt (notice.getBounds().getCentre());
    EXPECT_TRUE (hit == &notice || notice.isParentOf (hit));
    EXPECT_EQ (surface.getComponentAt (400, 500), &instrument.getMouseMask());

    surface.removeChildComponent (&notice);
}

TEST (ProblemNotice, SampleSentences)
{
    EXPECT_EQ (ProblemNotice::describeSampleProblems (0, true), juce::String());
    EXPECT_TRUE (ProblemNotice::describeSampleProblems (3, true).startsWith ("3 samples are missing or damaged"));
    EXPECT_TRUE (ProblemNotice::describeSampleProblems (0, false).contains ("not found"));
}
