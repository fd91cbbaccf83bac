#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MainAppWindow;

//==============================================================================
/**
    The application object: creates the main window when the message loop is ready
    and deletes it when the loop has ended.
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
    std::unique_ptr<MainAppWindow> mainWindow;
};
