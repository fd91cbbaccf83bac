#pragma once

#include "sound/MuteFlag.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

//==============================================================================
/**
    The program's only menu, "Audio", and the holder of the mute flag. Its last item,
    "Audio Settings...", opens the audio device settings through `onAudioSettings`.

    Muting is a flag, not a gain: both audio sources read `muted` at the start of
    every block and render silence while it is set. The flag is written on the
    message thread by the menu and read on the audio thread.
*/
class MenuBarObject : public juce::MenuBarModel
{
public:
    enum ItemIds
    {
        muteItemId = 8192,
        unmuteItemId = 8193,
        audioSettingsItemId = 8194
    };

    MenuBarObject();
    ~MenuBarObject() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    /** True while the sound is muted; false at construction. The audio sources read it. */
    MuteFlag muted { false };

    /** Called when "Audio Settings..." is chosen; the item is disabled while this is empty. */
    std::function<void()> onAudioSettings;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarObject)
};
