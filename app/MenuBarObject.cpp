#include "app/MenuBarObject.h"

MenuBarObject::MenuBarObject() = default;

MenuBarObject::~MenuBarObject() = default;

juce::StringArray MenuBarObject::getMenuBarNames()
{
    return { "Audio" };
}

juce::PopupMenu MenuBarObject::getMenuForIndex (int, const juce::String&)
{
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
    if (menuItemID == muteItemId)
        muted = true;
    else if (menuItemID == unmuteItemId)
        muted = false;
    else if (menuItemID == audioSettingsItemId && onAudioSettings != nullptr)
        onAudioSettings();
}
