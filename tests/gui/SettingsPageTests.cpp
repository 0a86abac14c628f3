/*
 * Drives the Settings page's controls and checks what each one writes to the stored settings and
 * applies to the open window. pickColour sets the colour selector with a notification and then
 * delivers its pending change message at once, so the page has reacted before the checks run. A
 * picked colour is stored as eight lowercase hex digits with its alpha forced to ff. The label
 * text turns white on a dark background and black on a light one. A screenshot style is applied
 * without rewriting bgColour. ScreenshotColours is reached through static calls, so each test that
 * changes the style sets it back to 0 before it ends.
 */
#include "EditorTestSupport.h"
#include "MIDIComms.h"
#include "MIDIDeviceListBox.h"
#include "ScreenshotColours.h"

namespace
{
void pickColour (MIDIComms& page, juce::Colour c)
{
    auto& selector = page.getColourSelector();
    selector.setCurrentColour (c, juce::sendNotification);
    // The selector's notification is asynchronous; this delivers it now instead of waiting for the
    // message loop.
    selector.dispatchPendingMessages();
}
}

TEST_F (EditorTest, ColourPickWritesEightDigitsAndAppliesTheTheme)
{
    auto& w = open();
    auto& page = *w.getSettingsPage();

    pickColour (page, juce::Colour (0xFF123456));
    // Lowercase ARGB hex, alpha included: 0xFF123456 becomes "ff123456".
    EXPECT_EQ (settings().getString (SettingId::bgColour), "ff123456");
    EXPECT_EQ (w.getTabs()->getTabBackgroundColour (1).getARGB(), 0xFF123456u);
    // On the dark 0x123456 background the labels draw white.
    EXPECT_EQ (w.getSharedLook().findColour (juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);

    // The selector shows no alpha: whatever it holds is stored and applied opaque.
    pickColour (page, juce::Colour (0x40EEEEEE));
    // Alpha 0x40 is replaced by ff in both the stored string and the applied colour.
    EXPECT_EQ (settings().getString (SettingId::bgColour), "ffeeeeee");
    EXPECT_EQ (w.getTabs()->getTabBackgroundColour (0).getARGB(), 0xFFEEEEEEu);
    // On the light 0xEEEEEE background the label text turns black.
    EXPECT_EQ (w.getSharedLook().findColour (juce::Label::textColourId).getARGB(), 0xFF000000u);
}

TEST_F (EditorTest, ScreenshotStyleAppliesTheSelectorsColourWithoutStoringIt)
{
    auto& w = open();
    auto& combo = w.getSettingsPage()->getScreenshotCombo();
    EXPECT_EQ (combo.getSelectedItemIndex(), 0);

    // Style 5 is stored as 5 and gives a background of 0xFF7F7FFF. The theme's "dddddd", still six
    // digits, shows that bgColour was not rewritten.
    combo.setSelectedItemIndex (5, juce::sendNotificationSync);
    EXPECT_EQ (settings().getInt (SettingId::screenShotColour), 5);
    EXPECT_EQ (ScreenshotColours::currentBackground().getARGB(), 0xFF7F7FFFu);
    EXPECT_EQ (w.getTabs()->getTabBackgroundColour (0).getARGB(), 0xFFDDDDDDu);
    EXPECT_EQ (settings().getString (SettingId::bgColour), "dddddd");
    ScreenshotColours::setScreenshotColourStyle (0);
}

TEST_F (EditorTest, AThemePickLeavesTheScreenshotStyleAsItIs)
{
    // A stored style, and one chosen on the page: a colour picked afterwards keeps either.
    settings().setInt (SettingId::screenShotColour, 6);
    auto& w = open();
    auto& page = *w.getSettingsPage();
    // Style 6 is read from the stored setting as the window opens.
    EXPECT_EQ (ScreenshotColours::currentForeground().getARGB(), 0xFF585B4Fu);

    pickColour (page, juce::Colour (0xFF204060));
    EXPECT_EQ (settings().getInt (SettingId::screenShotColour), 6);
    EXPECT_EQ (page.getScreenshotCombo().getSelectedItemIndex(), 6);
    EXPECT_EQ (ScreenshotColours::currentForeground().getARGB(), 0xFF585B4Fu);

    // A style chosen on the page is kept through the next pick: style 3 has a 0xFF0000FF
    // foreground on black.
    page.getScreenshotCombo().setSelectedItemIndex (3, juce::sendNotificationSync);
    pickColour (page, juce::Colour (0xFFE0E0A0));
    EXPECT_EQ (settings().getInt (SettingId::screenShotColour), 3);
    EXPECT_EQ (ScreenshotColours::currentForeground().getARGB(), 0xFF0000FFu);
    EXPECT_EQ (ScreenshotColours::currentBackground().getARGB(), 0xFF000000u);
    ScreenshotColours::setScreenshotColourStyle (0);
}

TEST_F (EditorTest, ControlsWriteTheirSettings)
{
    auto& w = open();
    auto& page = *w.getSettingsPage();

    // The item id itself is what gets stored: id 6 is saved as 6.
    page.getSendRateCombo().setSelectedId (6, juce::sendNotificationSync);
    EXPECT_EQ (settings().getInt (SettingId::MIDIsendRate), 6);

    struct Toggle { juce::ToggleButton& button; SettingId id; };
    // Each toggle must first show its stored value; one click then flips the value.
    for (auto t : { Toggle { page.getKelvoOnlyToggle(), SettingId::hideNonKelvo }, Toggle { page.getForwardToggle(), SettingId::forwardSysExtoDAW },
                    Toggle { page.getAutoConnectToggle(), SettingId::autoConnectKelvo }, Toggle { page.getTooltipsToggle(), SettingId::toolTips } })
    {
        const bool before = settings().getBool (t.id);
        EXPECT_EQ (t.button.getToggleState(), before);
        t.button.triggerClick();
        // Lets the messages posted by the click run before the setting is read.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_EQ (settings().getBool (t.id), ! before) << t.button.getButtonText();
    }
}

// The open window keeps its size; the page says beside the choice when the new one applies,
// and the next window opens at it.
TEST_F (EditorTest, ANewGuiSizeSaysItAppliesWhenTheEditorIsReopened)
{
    auto& w = open();
    auto& page = *w.getSettingsPage();
    ASSERT_EQ (w.getWidth(), 1024);

    // Id 6 is stored at once, but the open window keeps its 1024 width; only the label beside the
    // combo changes.
    page.getGuiSizeCombo().setSelectedId (6, juce::sendNotificationSync);
    EXPECT_EQ (settings().getInt (SettingId::pluginGUIsize), 6);
    EXPECT_EQ (w.getWidth(), 1024);
    EXPECT_TRUE (page.getGuiSizeLabel().getText().contains ("close and re-open to apply"));

    // Destroying the window makes the next open read the stored size; id 6 opens at 1600x900.
    window.reset();
    auto& reopened = open();
    EXPECT_EQ (reopened.getWidth(), 1600);
    EXPECT_EQ (reopened.getHeight(), 900);
}

TEST_F (EditorTest, StoredValuesThatAreNoItemLeaveTheirComboEmpty)
{
    // None of 9, 0 and 12 is an item id, so each combo shows id 0, meaning no selection. With the
    // stored style 9, the foreground reads 0xFFFFFF00.
    settings().setInt (SettingId::screenShotColour, 9);
    settings().setInt (SettingId::MIDIsendRate, 0);
    settings().setInt (SettingId::pluginGUIsize, 12);
    auto& page = *open().getSettingsPage();
    EXPECT_EQ (page.getScreenshotCombo().getSelectedId(), 0);
    EXPECT_EQ (page.getSendRateCombo().getSelectedId(), 0);
    EXPECT_EQ (page.getGuiSizeCombo().getSelectedId(), 0);
    EXPECT_EQ (ScreenshotColours::currentForeground().getARGB(), 0xFFFFFF00u);
}

TEST_F (EditorTest, SettingsPageLaysOutItsWidgetsAtBothHeights)
{
    auto& page = *open().getSettingsPage();
    for (int h : { 600, 800 })
    {
        page.setSize (780, h);
        // The rows are taller in the shorter page: 34 pixels at height 600 and 30 at height 800.
        const int row = h == 600 ? 34 : 30;
        EXPECT_EQ (page.getKelvoOnlyToggle().getHeight(), row);
        EXPECT_EQ (page.getGuiSizeCombo().getHeight(), row);
        EXPECT_TRUE (page.getLocalBounds().contains (page.getColourSelector().getBounds()));
        // The input list box belongs to the link but is laid out on this page, beside the forward
        // toggle.
        EXPECT_FALSE (page.getForwardToggle().getBounds().intersects (link().getInputListBox()->getBounds()));
    }
}
