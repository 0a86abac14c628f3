/*
 * Tests pin LibrarianLayout::compute, which turns a page width, height and patch-mode flag into
 * one rectangle per widget of the librarian page. The first test fixes exact rectangles for an 800
 * x 600 page. The second runs many page sizes and every mode pair through `shown`, which keeps
 * only the widgets visible in that pair. It then requires each of them to be non-empty, inside the
 * page and clear of every other.
 */
#include "LibrarianLayout.h"

#include <gtest/gtest.h>

namespace
{
// Lists the widgets on screen for the given patch and bank modes, each paired with a name that is
// printed when a check fails.
std::vector<std::pair<const char*, juce::Rectangle<int>>> shown (const LibrarianLayout& l, bool patchMode, bool bankMode)
{
    std::vector<std::pair<const char*, juce::Rectangle<int>>> v {
        { "patches", l.modeButtons[0] }, { "pattern", l.modeButtons[1] }, { "sequences", l.modeButtons[2] },
        { "single", l.singleButton }, { "bank", l.bankButton }, { "load", l.loadButton }, { "save", l.saveButton },
        { "request", l.requestButton }, { "send", l.sendButton }, { "destination", l.destinationCombo },
        { "clear", l.clearSlotsButton }, { "statusLine", l.statusLine }, { "slotsLabel", l.slotsLabel }, { "loadSaveList", l.loadSaveList } };
    // The name editor and the factory combo both start at (10, 154) in the 800 x 600 case, so at
    // most one is listed; listing both would fail the overlap check.
    if (! bankMode)
        v.push_back ({ "name", l.nameEditor });
    else if (patchMode)
        v.push_back ({ "factory", l.factoryBankCombo });
    // The presets list, its label and both copy buttons are shown only in patch mode.
    if (patchMode)
    {
        v.push_back ({ "presetsLabel", l.presetsLabel });
        v.push_back ({ "presetsList", l.presetsList });
        v.push_back ({ "copyToPresets", l.copyToPresetsButton });
        v.push_back ({ "copyToSlots", l.copyToSlotsButton });
    }
    return v;
}
} // namespace

TEST (LibrarianLayout, FollowsThePageSize)
{
    // Page 800 x 600: AW 780, AH 580, Q 195, L 195, RH 48, LH 23, BH 38, T 130.
    const auto l = LibrarianLayout::compute (800, 600, true);
    // The left column is 2 x Q = 390 wide, so each of the three mode buttons is 390 / 3 = 130, and
    // the third starts at 10 + 2 x 130 = 270.
    EXPECT_EQ (l.modeButtons[2], juce::Rectangle<int> (270, 10, 130, 38));
    EXPECT_EQ (l.bankButton, juce::Rectangle<int> (205, 58, 195, 38));
    EXPECT_EQ (l.saveButton, juce::Rectangle<int> (205, 106, 195, 48));
    EXPECT_EQ (l.nameEditor, juce::Rectangle<int> (10, 154, 390, 48));
    EXPECT_EQ (l.factoryBankCombo, juce::Rectangle<int> (10, 154, 195, 48));
    EXPECT_EQ (l.sendButton, juce::Rectangle<int> (205, 202, 195, 48));
    EXPECT_EQ (l.destinationCombo, juce::Rectangle<int> (10, 250, 390, 48));
    EXPECT_EQ (l.clearSlotsButton, juce::Rectangle<int> (10, 298, 195, 48));
    EXPECT_EQ (l.slotsLabel, juce::Rectangle<int> (400, 10, 195, 23));
    // The list starts at 10 + LH = 33 below the label, and its height is 580 - 2 x 23 = 534, so it
    // ends at 567, where the copy buttons' row of height 23 reaches 590, the bottom margin.
    EXPECT_EQ (l.loadSaveList, juce::Rectangle<int> (400, 33, 195, 534));
    EXPECT_EQ (l.presetsList, juce::Rectangle<int> (595, 33, 195, 534));
    EXPECT_EQ (l.copyToPresetsButton, juce::Rectangle<int> (400, 567, 195, 23));
    EXPECT_EQ (l.copyToSlotsButton, juce::Rectangle<int> (595, 567, 195, 23));
    EXPECT_EQ (l.listRowHeight, 23);

    // Without the presets list the slots list reaches down to the bottom margin.
    EXPECT_EQ (LibrarianLayout::compute (800, 600, false).loadSaveList, juce::Rectangle<int> (400, 33, 195, 557));
}

TEST (LibrarianLayout, NothingOverlapsOrLeavesThePageAtAnySize)
{
    // Odd sizes, and the pages of the seven window sizes.
    const juce::Point<int> sizes[] { { 500, 400 }, { 800, 600 }, { 1000, 750 }, { 1200, 900 }, { 1600, 1200 }, { 1033, 677 },
                                     { 638, 433 }, { 798, 553 }, { 1022, 721 }, { 1198, 853 }, { 1278, 673 }, { 1598, 853 },
                                     { 1918, 1033 } };
    for (auto size : sizes)
        for (bool patchMode : { true, false })
            for (bool bankMode : { true, false })
            {
                SCOPED_TRACE (testing::Message() << size.x << "x" << size.y << " patch " << patchMode << " bank " << bankMode);
                const juce::Rectangle<int> page (0, 0, size.x, size.y);
                // compute receives only patchMode; bankMode changes nothing but the widgets that
                // `shown` picks.
                const auto widgets = shown (LibrarianLayout::compute (size.x, size.y, patchMode), patchMode, bankMode);
                for (size_t i = 0; i < widgets.size(); ++i)
                {
                    EXPECT_TRUE (page.contains (widgets[i].second)) << widgets[i].first;
                    EXPECT_FALSE (widgets[i].second.isEmpty()) << widgets[i].first;
                    // Starting j at i + 1 checks each pair once.
                    for (size_t j = i + 1; j < widgets.size(); ++j)
                        EXPECT_FALSE (widgets[i].second.intersects (widgets[j].second))
                            << widgets[i].first << " and " << widgets[j].first;
                }
            }
}
