#pragma once

#include "sound/MuteFlag.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PerformanceDesk;

//==============================================================================
/**
    The program's menus, "Audio" and, once a performance desk is given, "Performance";
    and the holder of the mute flag. The Audio menu's last item, "Audio Settings...",
    opens the audio device settings through `onAudioSettings`. The Performance menu plays
    the demo or a performance while the controller is missing, stops it, and records
    takes while the controller is there.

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
        audioSettingsItemId = 8194,
        playDemoItemId = 8195,
        playPerformanceItemId = 8196,
        stopItemId = 8197,
        recordItemId = 8198,
        stopRecordingItemId = 8199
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

    /** The performance desk that the Performance menu drives; none, and no such menu, while null. */
    PerformanceDesk* desk = nullptr;

    /** Called when "Play Performance..." is chosen, to pick the file. */
    std::function<void()> onPlayPerformance;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarObject)
};
