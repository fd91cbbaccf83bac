/*
 * Gives JUCE the program's name and version, and ties the look and feel and the main window to
 * initialise() and shutdown(), which make and delete the two in opposite orders.
 */
#include "app/NewProjectApplication.h"

#include "app/MainAppWindow.h"
#include "widgets/SurfaceLookAndFeel.h"

NewProjectApplication::NewProjectApplication() = default;

NewProjectApplication::~NewProjectApplication() = default;

const juce::String NewProjectApplication::getApplicationName()
{
    return JUCE_APPLICATION_NAME_STRING;
}

const juce::String NewProjectApplication::getApplicationVersion()
{
    return JUCE_APPLICATION_VERSION_STRING;
}

bool NewProjectApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void NewProjectApplication::initialise (const juce::String&)
{
    lookAndFeel = std::make_unique<SurfaceLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    mainWindow = std::make_unique<MainAppWindow>();
}

void NewProjectApplication::shutdown()
{
    // The window goes first, as its components paint with the default look and feel; the default
    // is then cleared before the object it points to is deleted.
    mainWindow = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel = nullptr;
}

void NewProjectApplication::anotherInstanceStarted (const juce::String&)
{
}

void NewProjectApplication::systemRequestedQuit()
{
    quit();
}
