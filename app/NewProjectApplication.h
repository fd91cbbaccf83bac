#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MainAppWindow;
class SurfaceLookAndFeel;

//==============================================================================
/**
    The application object: creates the main window when the message loop is ready
    and deletes it when the loop has ended. Its look and feel, which paints the windows
    through the surface's renderer, is the default for as long as the windows live.
*/
class NewProjectApplication : public juce::JUCEApplication
{
public:
    NewProjectApplication();
    ~NewProjectApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

private:
    std::unique_ptr<SurfaceLookAndFeel> lookAndFeel;
    std::unique_ptr<MainAppWindow> mainWindow;
};
