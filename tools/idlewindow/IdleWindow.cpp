// An empty JUCE window of the program's size and nothing else: no sound, no MIDI, no timer
// of ours. tools/measure-idle-cpu.sh run on it gives what the window system and JUCE's own
// window cost while idle on the same display, the floor under the program's idle figure.
//
//   IdleWindow        (closes with its window; needs an X display)

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class EmptyWindow : public juce::DocumentWindow
{
public:
    EmptyWindow() : juce::DocumentWindow ("Idle Window", juce::Colours::grey, juce::DocumentWindow::allButtons, true)
    {
        setUsingNativeTitleBar (true);
        centreWithSize (726, 569);
        setVisible (true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

class IdleWindowApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override    { return "Idle Window"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    void initialise (const juce::String&) override      { window = std::make_unique<EmptyWindow>(); }
    void shutdown() override                            { window = nullptr; }

private:
    std::unique_ptr<EmptyWindow> window;
};
} // namespace

START_JUCE_APPLICATION (IdleWindowApplication)
