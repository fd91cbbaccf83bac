/*
 * Drives the Audio menu without opening it: the tests pass item ids straight to menuItemSelected,
 * then read the result from both the muted flag and the menu that getMenuForIndex returns. itemsOf
 * turns that menu into plain values and expectTicks compares them with the expected mute state.
 * The ids there are literal numbers, so renumbering the menu's constants fails these tests.
 */
#include "app/MenuBarObject.h"

#include <gtest/gtest.h>

namespace
{
struct Item
{
    juce::String text;
    int id;
    bool enabled;
    bool ticked;
};

// Copies the fields out, so the result outlives the temporary menu callers pass in. Separators are
// kept and take up an index, which is why the settings item is at 3.
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked });
    }

    return items;
}

void expectTicks (MenuBarObject& menu, bool muted)
{
    // The menu is the same whatever index or name is asked for.
    for (auto [index, name] : { std::pair<int, const char*> { 0, "Audio" }, { 3, "Other" } })
    {
        const auto items = itemsOf (menu.getMenuForIndex (index, name));
        // Stops this helper before the indexing below could run past the end; the calling test
        // carries on.
        ASSERT_EQ (items.size(), 4u); // Mute, Unmute, a separator, Audio Settings...
        EXPECT_EQ (items[0].text, "Mute");
        EXPECT_EQ (items[0].id, 8192);
        EXPECT_TRUE (items[0].enabled);
        EXPECT_EQ (items[0].ticked, muted);
        EXPECT_EQ (items[1].text, "Unmute");
        EXPECT_EQ (items[1].id, 8193);
        EXPECT_TRUE (items[1].enabled);
        EXPECT_EQ (items[1].ticked, ! muted);
        EXPECT_EQ (items[3].text, "Audio Settings...");
        EXPECT_EQ (items[3].id, 8194);
        EXPECT_FALSE (items[3].ticked);
    }
}
} // namespace

TEST (MenuBarObject, OneMenuNamedAudioThatStartsUnmuted)
{
    MenuBarObject menu;
    EXPECT_EQ (menu.getMenuBarNames(), juce::StringArray ({ "Audio" }));
    EXPECT_FALSE (menu.muted);
    expectTicks (menu, false);
}

TEST (MenuBarObject, SelectionsSetTheFlagAndTheTicks)
{
    struct Case
    {
        std::vector<int> selections;
        bool mutedAfter;
    };

    // Muting twice stays muted, so the items set the flag rather than toggle it.
    const Case cases[] = {
        { { 8192 }, true },
        { { 8192, 8192 }, true },
        { { 8192, 8193 }, false },
        { { 8193 }, false },
        { { 8192, 8193, 8192 }, true },
        // Ids that are not the menu's own change nothing, in either state.
        { { 0 }, false },
        { { 8194 }, false },
        { { 8192, -1 }, true },
        { { 8192, 8191 }, true },
    };

    for (const auto& c : cases)
    {
        MenuBarObject menu;

        for (int id : c.selections)
            menu.menuItemSelected (id, 0);

        SCOPED_TRACE (::testing::PrintToString (c.selections));
        EXPECT_EQ (menu.muted, c.mutedAfter);
        expectTicks (menu, c.mutedAfter);
    }
}

TEST (MenuBarObject, AudioSettingsItemCallsItsHandlerAndLeavesTheMute)
{
    MenuBarObject menu;
    // Fetches the menu afresh on each call, so the enabled state follows whether a handler is set
    // at that moment.
    const auto settingsItem = [&menu] { return itemsOf (menu.getMenuForIndex (0, "Audio")).back(); };

    // Nothing to open: the item is there but disabled, and choosing it does nothing.
    EXPECT_FALSE (settingsItem().enabled);
    menu.menuItemSelected (MenuBarObject::audioSettingsItemId, 0);

    int opened = 0;
    menu.onAudioSettings = [&opened] { ++opened; };
    EXPECT_TRUE (settingsItem().enabled);

    // Muted first, so that a settings choice that cleared the flag would show; the count of 1 also
    // proves that Mute leaves the handler alone.
    menu.menuItemSelected (MenuBarObject::muteItemId, 0);
    menu.menuItemSelected (MenuBarObject::audioSettingsItemId, 0);
    EXPECT_EQ (opened, 1);
    EXPECT_TRUE (menu.muted);
}
