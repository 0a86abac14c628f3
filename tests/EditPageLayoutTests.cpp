/*
 * Checks the geometry from EditPageLayout::compute, and PanelGrid's control order and cells. One
 * page size is checked against hand-worked rectangles. Further tests cover the compact and
 * three-line value display, the width at which toggle texts get longer, pages too small for any
 * widget, and seven window sizes where every widget must stay on the page without overlap.
 * ownWidgets gathers the page's rectangles with names, so every failure message says which widget
 * broke.
 */
#include "EditPageLayout.h"
#include "PanelGrid.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Rect = juce::Rectangle<int>;

// The logo is left out so each test can treat it on its own terms. The slider loop follows the
// size of controllerSliders, however many it holds.
std::vector<std::pair<const char*, Rect>> ownWidgets (const EditPageLayout& l)
{
    std::vector<std::pair<const char*, Rect>> w {
        { "presetBox", l.presetBox }, { "store", l.storeButton }, { "restore", l.restoreButton },
        { "rename", l.renameButton }, { "Send", l.sendButton }, { "Request", l.requestButton },
        { "+", l.incButton }, { "-", l.decButton }, { "++", l.incLargeButton }, { "--", l.decLargeButton },
        { "name", l.nameLabel }, { "value", l.valueLabel }, { "raw", l.rawValueLabel },
        { "reset", l.resetButton }, { "reset page", l.resetPageButton },
        { "SC", l.liveScreenshotToggle }, { "APC", l.autoPageToggle }, { "screenshot", l.screenshotView },
        { "keyboard", l.keyboard },
    };
    for (size_t k = 0; k < l.controllerSliders.size(); ++k)
        w.push_back ({ "slider", l.controllerSliders[k] });
    return w;
}
} // namespace

// Hand-worked values for a page 1020 x 500 (W 1000, H 480: e 20, f 14, t 20, o 138). Half a
// row (10) is too low for a line of text, so the value display takes its compact form; the
// logo keeps to the page and above the first panel line (at 68).
TEST (EditPageLayout, WorkedExample)
{
    // The right and bottom margin here is 10 pixels: Send ends at 941 + 69 = 1010 and at 470 + 20
    // = 490. In the compact form the raw and value labels share one row, 51 + 156 = 207 wide, the
    // width of the name label above them. The slider steps of 21, 22 and 22 come from rounding.
    const auto l = EditPageLayout::compute (1020, 500);

    const std::vector<std::pair<Rect, Rect>> cases {
        { l.presetBox, { 262, 4, 180, 28 } },       { l.storeButton, { 445, 18, 62, 14 } },
        { l.restoreButton, { 507, 18, 62, 14 } },   { l.renameButton, { 445, 4, 124, 14 } },
        { l.sendButton, { 941, 470, 69, 20 } },     { l.requestButton, { 941, 450, 69, 20 } },
        { l.decButton, { 907, 470, 34, 20 } },      { l.incButton, { 907, 450, 34, 20 } },
        { l.decLargeButton, { 873, 470, 34, 20 } }, { l.incLargeButton, { 873, 450, 34, 20 } },
        { l.rawValueLabel, { 665, 470, 51, 20 } },  { l.valueLabel, { 716, 470, 156, 20 } },
        { l.nameLabel, { 665, 450, 207, 20 } },     { l.resetButton, { 596, 470, 69, 20 } },
        { l.resetPageButton, { 596, 450, 69, 20 } },
        { l.liveScreenshotToggle, { 924, 50, 69, 20 } }, { l.autoPageToggle, { 924, 80, 69, 20 } },
        { l.screenshotView, { 606, 10, 300, 120 } }, { l.logoButton, { 20, 0, 200, 65 } },
        { l.controllerSliders[0], { 605, 396, 19, 48 } }, { l.controllerSliders[1], { 626, 396, 19, 48 } },
        { l.controllerSliders[2], { 648, 396, 19, 48 } }, { l.controllerSliders[3], { 670, 396, 19, 48 } },
        { l.keyboard, { 695, 396, 296, 48 } },
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ (cases[i].first, cases[i].second) << "case " << i;
}

// Where half a row holds a line of text the value display is three lines: name, value, raw.
// Page 1020 x 788: W 1000, H 768, e 32.
TEST (EditPageLayout, ValueDisplayInThreeLinesWhereTheyHoldText)
{
    // The three labels stack in one 207-wide column at x 665, ending at 762 + 16 = 778, which is
    // 10 above the bottom. The value line, 32 high, is twice the height of the other two.
    const auto l = EditPageLayout::compute (1020, 788);
    EXPECT_EQ (l.rawValueLabel, Rect (665, 762, 207, 16));
    EXPECT_EQ (l.valueLabel, Rect (665, 730, 207, 32));
    EXPECT_EQ (l.nameLabel, Rect (665, 714, 207, 16));
}

TEST (EditPageLayout, ToggleTextsChangeAt1020Pixels)
{
    // 1019 and 1020 sit on either side of the switch; the height, 600, is kept fixed.
    const struct { int width; bool longText; } cases[] = { { 640, false }, { 1019, false }, { 1020, true }, { 1920, true } };
    for (auto c : cases)
        EXPECT_EQ (EditPageLayout::compute (c.width, 600).longToggleTexts, c.longText) << c.width;

    EXPECT_EQ (EditPageLayout::screenshotToggleText (false), "SC");
    EXPECT_EQ (EditPageLayout::autoPageToggleText (false), "APC");
    EXPECT_EQ (EditPageLayout::screenshotToggleText (true), "Screen capture");
    EXPECT_EQ (EditPageLayout::autoPageToggleText (true), "Auto page change");
}

TEST (EditPageLayout, TinyPagesGiveEveryWidgetZeroSize)
{
    // Zero, small and negative widths must all give empty rectangles.
    for (auto size : { Rect (0, 0, 0, 0), Rect (0, 0, 20, 20), Rect (0, 0, 15, 5), Rect (0, 0, -3, 40) })
    {
        const auto l = EditPageLayout::compute (size.getWidth(), size.getHeight());
        for (auto& [name, r] : ownWidgets (l))
            EXPECT_TRUE (r.isEmpty()) << name << " on " << size.toString();
        EXPECT_TRUE (l.logoButton.isEmpty());
    }
}

// At every window size the page's own widgets stay on the page and none covers another.
TEST (EditPageLayout, WidgetsStayOnThePageAndApart)
{
    // Page sizes of the seven window sizes, less the window's tab bar, the tab component's
    // edge and the traffic lines.
    const Rect pages[] = { { 0, 0, 638, 433 },   { 0, 0, 798, 553 },   { 0, 0, 1022, 721 }, { 0, 0, 1198, 853 },
                           { 0, 0, 1278, 673 }, { 0, 0, 1598, 853 }, { 0, 0, 1918, 1033 } };
    // Each rectangle must be non-empty and inside the page, and every pair is tested once for
    // overlap, the logo included.
    for (auto page : pages)
    {
        auto widgets = ownWidgets (EditPageLayout::compute (page.getWidth(), page.getHeight()));
        widgets.push_back ({ "logo", EditPageLayout::compute (page.getWidth(), page.getHeight()).logoButton });
        for (size_t i = 0; i < widgets.size(); ++i)
        {
            EXPECT_FALSE (widgets[i].second.isEmpty()) << widgets[i].first;
            EXPECT_TRUE (page.contains (widgets[i].second)) << widgets[i].first << " on " << page.toString();
            for (size_t j = i + 1; j < widgets.size(); ++j)
                EXPECT_FALSE (widgets[i].second.intersects (widgets[j].second))
                    << widgets[i].first << " / " << widgets[j].first << " on " << page.toString();
        }
    }
}

// The build order runs 1 to 33, then 39 to 56, then 34 to 38. Cells are in grid units and can
// start left of zero (-415). Controls 1 to 33 use 830 × 1730 cells, while the others use 684 ×
// 1686. Controls 1 to 7 share a row at a step of 830: 7 steps to 4565 from -415 over six steps.
TEST (PanelGrid, ControlsInBuildOrderWithTheirCells)
{
    const auto& order = PanelGrid::controlOrder();
    std::vector<int> expected;
    for (int c = 1; c <= 33; ++c) expected.push_back (c);
    for (int c = 39; c <= 56; ++c) expected.push_back (c);
    for (int c = 34; c <= 38; ++c) expected.push_back (c);
    EXPECT_EQ (std::vector<int> (order.begin(), order.end()), expected);

    const std::pair<int, Rect> cells[] = {
        { 1, { -415, 1135, 830, 1730 } },  { 7, { 4565, 1135, 830, 1730 } }, { 29, { -415, 8055, 830, 1730 } },
        { 30, { 1245, 8055, 830, 1730 } }, { 32, { 2905, 8055, 830, 1730 } }, { 33, { 4565, 8055, 830, 1730 } },
        { 39, { 5883, 3043, 684, 1686 } }, { 44, { 9306, 3043, 684, 1686 } }, { 47, { 7252, 4730, 684, 1686 } },
        { 56, { 9306, 6417, 684, 1686 } }, { 34, { 2563, 90, 684, 1686 } },   { 38, { 5053, 90, 684, 1686 } },
    };
    for (auto& [control, rect] : cells)
        EXPECT_EQ (PanelGrid::controlBounds (control), rect) << control;
}
