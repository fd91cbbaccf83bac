/*
 * Builds each menu on demand from the current state and turns a chosen item's ID back into an
 * action. Only the mute flag is changed here; the other items go to a callback or to the
 * performance desk, whose answers also decide which of its items are enabled.
 */
#include "app/MenuBarObject.h"

#include "app/PerformanceDesk.h"

MenuBarObject::MenuBarObject() = default;

MenuBarObject::~MenuBarObject() = default;

juce::StringArray MenuBarObject::getMenuBarNames()
{
    if (desk != nullptr)
        return { "Audio", "Performance" };

    return { "Audio" };
}

juce::PopupMenu MenuBarObject::getMenuForIndex (int, const juce::String& menuName)
{
    // The menu is matched by name, not index; any other name falls through to the Audio menu.
    if (desk != nullptr && menuName == "Performance")
    {
        juce::PopupMenu menu;
        menu.addItem (playDemoItemId, "Play Demo", desk->canPlay());
        menu.addItem (playPerformanceItemId, "Play Performance...", desk->canPlay() && onPlayPerformance != nullptr);
        menu.addItem (stopItemId, "Stop", desk->isPlaying());
        menu.addSeparator();
        // The last argument is the tick, so Record stays ticked while a take runs, whether or not
        // it is enabled.
        menu.addItem (recordItemId, "Record", desk->canRecord(), desk->isRecording());
        menu.addItem (stopRecordingItemId, "Stop Recording", desk->isRecording());
        return menu;
    }

    // The menu is built afresh each time it opens, so the ticks show the current state.
    const bool isMuted = muted.load();

    juce::PopupMenu menu;
    menu.addItem (muteItemId, "Mute", true, isMuted);
    menu.addItem (unmuteItemId, "Unmute", true, ! isMuted);
    menu.addSeparator();
    menu.addItem (audioSettingsItemId, "Audio Settings...", onAudioSettings != nullptr, false);
    return menu;
}

void MenuBarObject::menuItemSelected (int menuItemID, int)
{
    // The order matters: muting and the settings callback come before the null check because they
    // work without a desk, and the branches after it rely on the desk being there. An ID that
    // matches no branch does nothing.
    if (menuItemID == muteItemId)
        muted = true;
    else if (menuItemID == unmuteItemId)
        muted = false;
    else if (menuItemID == audioSettingsItemId && onAudioSettings != nullptr)
        onAudioSettings();
    else if (desk == nullptr)
        return;
    else if (menuItemID == playDemoItemId)
        desk->playDemo();
    else if (menuItemID == playPerformanceItemId && onPlayPerformance != nullptr)
        onPlayPerformance();
    else if (menuItemID == stopItemId)
        desk->stopPlaying();
    else if (menuItemID == recordItemId)
        desk->startRecording();
    else if (menuItemID == stopRecordingItemId)
        desk->stopRecording();
}
