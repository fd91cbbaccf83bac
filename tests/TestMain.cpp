// One JUCE initialiser for the whole run: components, timers and the message queue work
// without a display once it exists. It is juce_events' own, so that the test programs
// that link no GUI start the same way as the one that does.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
