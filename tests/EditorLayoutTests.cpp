/*
 * Checks the pure layout and colour helpers the editor uses: reading and storing theme colours,
 * the text colour chosen for a background, the screenshot colour style table, the GUI size lookup,
 * and the rectangles computed for the main window strip, the settings page and the firmware page.
 * Each helper gets fixed inputs, and its output is compared with hand-worked values, so any change
 * to a formula shows up as a colour or rectangle mismatch. The only shared state touched is the
 * process-wide screenshot colour style, which one test sets and then puts back to style 0.
 */
#include "FirmwarePageLayout.h"
#include "ScreenshotColours.h"
#include "SettingsPageLayout.h"
#include "ThemeColour.h"
#include "WindowLayout.h"

#include <gtest/gtest.h>

using R = juce::Rectangle<int>;

// Every text here reads back with its alpha forced to ff. An empty text falls back to the same
// dddddd default as the first case, so a blank setting shows the default colour.
TEST (ThemeColour, ReadsEveryStoredTextAsAnOpaqueColour)
{
    struct Case { const char* text; juce::uint32 expected; };
    const Case cases[] = {
        { "dddddd", 0xFFDDDDDD },   // the default
        { "ff0000", 0xFFFF0000 },   // six digits: opaque RGB, not a transparent colour
        { "123", 0xFF000123 },
        { "ff336699", 0xFF336699 }, // eight digits: ARGB as written by the Settings page
        { "80336699", 0xFF336699 }, // an alpha below ff is not taken: the theme stays opaque
        { "00336699", 0xFF336699 },
        { "1234567", 0xFF234567 },  // seven digits read as 0x01234567: opaque all the same
        { "", 0xFFDDDDDD },
    };
    for (auto& c : cases)
        EXPECT_EQ (ThemeColour::fromSetting (c.text).getARGB(), c.expected) << c.text;
}

TEST (ThemeColour, StoresEightLowerCaseDigitsOfTheOpaqueColourAndRoundTrips)
{
    // For each colour, toSetting gives eight lower-case digits starting with ff, even for a fully
    // transparent input. Reading that text back gives the input with only its alpha made opaque:
    // 0x12ABCDEF comes back as 0xFFABCDEF.
    for (juce::uint32 argb : { 0x00000000u, 0x12ABCDEFu, 0xFFDDDDDDu, 0xFF000001u })
    {
        const auto text = ThemeColour::toSetting (juce::Colour (argb));
        EXPECT_EQ (text.length(), 8) << text;
        EXPECT_TRUE (text.startsWith ("ff")) << text;
        EXPECT_EQ (text, text.toLowerCase());
        EXPECT_EQ (ThemeColour::fromSetting (text).getARGB(), argb | 0xFF000000u);
    }
}

TEST (ThemeColour, TextIsBlackFromPerceivedBrightnessOneHalf)
{
    // 0.5 = sqrt (0.691 g^2) at g = 0.60152: the first byte at or above it gives black.
    EXPECT_EQ (ThemeColour::textColourFor (juce::Colour (0xFFDDDDDD)).getARGB(), 0xFF000000u);
    EXPECT_EQ (ThemeColour::textColourFor (juce::Colour (0xFF202020)).getARGB(), 0xFFFFFFFFu);
    // A green byte of 154 is the first at or above the threshold and 153 the last below it, so
    // this pair pins the boundary from both sides.
    EXPECT_EQ (ThemeColour::textColourFor (juce::Colour (0xFF009A00)).getARGB(), 0xFF000000u); // 154/255 = 0.6039
    EXPECT_EQ (ThemeColour::textColourFor (juce::Colour (0xFF009900)).getARGB(), 0xFFFFFFFFu); // 153/255 = 0.6
    EXPECT_EQ (ThemeColour::textColourFor (juce::Colour (0x00FFFFFF)).getARGB(), 0xFF000000u); // alpha plays no part
}

// Styles 0 to 6 each map to a fixed foreground and background pair. Style 7 and -1 fall outside
// the table and get the style 0 pair.
TEST (ScreenshotColours, StyleTableAndItsFallback)
{
    struct Case { int style; juce::uint32 fg, bg; };
    const Case cases[] = {
        { 0, 0xFFFFFF00, 0xFF000000 }, { 1, 0xFFFF0000, 0xFF000000 }, { 2, 0xFF008000, 0xFF000000 },
        { 3, 0xFF0000FF, 0xFF000000 }, { 4, 0xFFFFFFFF, 0xFF000000 }, { 5, 0xFF0000FF, 0xFF7F7FFF },
        { 6, 0xFF585B4F, 0xFFABADA7 }, { 7, 0xFFFFFF00, 0xFF000000 }, { -1, 0xFFFFFF00, 0xFF000000 },
    };
    for (auto& c : cases)
    {
        ScreenshotColours::setScreenshotColourStyle (c.style);
        EXPECT_EQ (ScreenshotColours::currentForeground().getARGB(), c.fg) << c.style;
        EXPECT_EQ (ScreenshotColours::currentBackground().getARGB(), c.bg) << c.style;
    }
    // The style is process-wide, so it is set back to 0 for any later test that expects the
    // default yellow on black.
    ScreenshotColours::setScreenshotColourStyle (0);
}

// Ids 1 to 7 pick the listed sizes. The out-of-range ids 0, 8 and -3 get 800 x 600, the same size
// as id 2.
TEST (WindowLayout, GuiSizesAndTheirFallback)
{
    struct Case { int id, w, h; };
    const Case cases[] = { { 1, 640, 480 }, { 2, 800, 600 }, { 3, 1024, 768 }, { 4, 1200, 900 }, { 5, 1280, 720 },
                           { 6, 1600, 900 }, { 7, 1920, 1080 }, { 0, 800, 600 }, { 8, 800, 600 }, { -3, 800, 600 } };
    for (auto& c : cases)
        EXPECT_EQ (WindowLayout::sizeForGuiSize (c.id), juce::Point<int> (c.w, c.h)) << c.id;
}

TEST (WindowLayout, StripOfLinesAndLights)
{
    // At 800 x 600 the 16-pixel strip sits at y = 584. The five 16-wide lights fill the right 80
    // pixels from x = 784 down to 720. The lines share the other 720: a quarter of 800 is 200, so
    // three lines get 200 each and the last gets 800 - 80 - 600 = 120.
    const auto l = WindowLayout::compute (800, 600);
    EXPECT_EQ (l.tabs, R (0, 0, 800, 584));
    // Right to left: pending, SysEx out, MIDI out, SysEx in, MIDI in.
    EXPECT_EQ (l.leds[0], R (784, 584, 16, 16));
    EXPECT_EQ (l.leds[3], R (768, 584, 16, 16));
    EXPECT_EQ (l.leds[2], R (752, 584, 16, 16));
    EXPECT_EQ (l.leds[4], R (736, 584, 16, 16));
    EXPECT_EQ (l.leds[1], R (720, 584, 16, 16));
    // KELVO INPUT, DAW INPUT, KELVO OUTPUT a quarter each; DAW OUTPUT W - 80 - 3q.
    EXPECT_EQ (l.lines[0], R (0, 584, 200, 16));
    EXPECT_EQ (l.lines[2], R (200, 584, 200, 16));
    EXPECT_EQ (l.lines[1], R (400, 584, 200, 16));
    EXPECT_EQ (l.lines[3], R (600, 584, 120, 16));

    // Narrower than 80: the lights share what there is from the right, the lines get nothing.
    const auto narrow = WindowLayout::compute (40, 10);
    EXPECT_EQ (narrow.tabs, R (0, 0, 40, 0));
    EXPECT_EQ (narrow.leds[0], R (24, 0, 16, 10));
    EXPECT_EQ (narrow.leds[3], R (8, 0, 16, 10));
    EXPECT_EQ (narrow.leds[2], R (0, 0, 8, 10));
    EXPECT_TRUE (narrow.leds[4].isEmpty() && narrow.leds[1].isEmpty());
    for (auto& line : narrow.lines)
        EXPECT_EQ (line.getWidth(), 0);
}

TEST (SettingsPageLayout, RowsAtHeights600And800)
{
    // 600: area 580, rows of 34.8 cut to 34. 800: 46.8 is over 40, so rows of 30.
    struct Case { int h; float rowHeight; int row; int listHeight; };
    for (const Case c : { Case { 600, 34.8f, 34, 72 }, Case { 800, 30.0f, 30, 97 } })
    {
        // The page is 780 wide with a 10-pixel margin, so the content spans x = 10 to 770. Every
        // row is placed at a whole multiple of the cut row height r below y = 10.
        const auto l = SettingsPageLayout::compute (780, c.h);
        EXPECT_FLOAT_EQ (l.rowHeight, c.rowHeight);
        const int r = c.row;
        // Area 760 wide: half 380, third 253.
        EXPECT_EQ (l.kelvoOnly, R (10, 10, 253, r));
        EXPECT_EQ (l.autoConnect, R (263, 10, 507, r));
        EXPECT_EQ (l.inputLabel, R (10, 10 + r, 253, r));
        EXPECT_EQ (l.outputLabel, R (517, 10 + r, 253, r));
        EXPECT_EQ (l.inputList, R (10, 10 + 2 * r, 253, c.listHeight));
        EXPECT_EQ (l.outputList, R (517, 10 + 2 * r, 253, c.listHeight));
        const int y4 = 10 + 2 * r + c.listHeight;
        EXPECT_EQ (l.sendRateLabel, R (10, y4, 380, r));
        EXPECT_EQ (l.sendRateCombo, R (10, y4 + r, 380, r));
        EXPECT_EQ (l.guiSizeLabel, R (10, y4 + 2 * r, 380, r));
        EXPECT_EQ (l.screenshotLabel, R (390, y4 + 2 * r, 380, r));
        EXPECT_EQ (l.guiSizeCombo, R (10, y4 + 3 * r, 380, r));
        EXPECT_EQ (l.screenshotCombo, R (390, y4 + 3 * r, 380, r));
        // The tooltip block is eight rows high unless the page bottom, 10 above h, comes first. At
        // 600 that is min (278, 600 - 10 - 286) = 278, and at 800 it is min (240, 503) = 240.
        const int block = juce::jmin ((int) (c.rowHeight * 8.0f), c.h - 10 - (y4 + 4 * r));
        EXPECT_EQ (l.tooltips, R (10, y4 + 4 * r, 380, block));
        EXPECT_EQ (l.colourLabel, R (390, y4 + 4 * r, 380, r));
        // The colour selector sits under its one-row label, so it gets the block height less one
        // row.
        EXPECT_EQ (l.colourSelector, R (390, y4 + 5 * r, 380, block - r));
        // Centred between the lists.
        const float inner = (float) (c.h - 20);
        // The button is centred on the middle third (253 + 126 = 379) at 7.5% of the inner height
        // plus two rows. At 600 that is 0.075 x 580 + 69.6 = 113.1, cut to 113.
        EXPECT_EQ (l.forward.getCentre(), juce::Point<int> (253 + 126, (int) (0.075f * inner + 2.0f * c.rowHeight)));
        EXPECT_EQ (l.forward.getWidth(), 126);
        EXPECT_EQ (l.forward.getHeight(), (int) (2.0f * c.rowHeight));
    }
}

TEST (SettingsPageLayout, EmptyPageGivesEmptyRectangles)
{
    // A 20 x 20 page leaves no room inside the 10-pixel margins, so every rectangle comes out
    // empty and the forward button's width is 0.
    const auto l = SettingsPageLayout::compute (20, 20);
    for (auto& r : { l.kelvoOnly, l.autoConnect, l.inputList, l.outputList, l.sendRateCombo, l.guiSizeCombo,
                     l.screenshotCombo, l.tooltips, l.colourLabel, l.colourSelector, l.forward })
        EXPECT_TRUE (r.isEmpty()) << r.toString();
    EXPECT_EQ (l.forward.getWidth(), 0);
}

TEST (FirmwarePageLayout, GridOfTwelfths)
{
    // Page 780 x 560: W 760, H 540, cells 190 x 45.
    const auto l = FirmwarePageLayout::compute (780, 560);
    // A row is 540 / 12 = 45 high and a column 760 / 4 = 190 wide, so y = 10 + 45k. Update sits at
    // row 0, the requests at row 2, the sends at row 3, the save status at row 4, getInfo at row
    // 5, and the info text fills the last five rows (225).
    EXPECT_EQ (l.updateFirmware, R (10, 10, 190, 45));
    EXPECT_EQ (l.requestBulk, R (10, 100, 190, 45));
    EXPECT_EQ (l.requestSetup, R (200, 100, 190, 45));
    EXPECT_EQ (l.sendBulk, R (10, 145, 190, 45));
    EXPECT_EQ (l.sendSetup, R (200, 145, 190, 45));
    EXPECT_EQ (l.getInfo, R (10, 235, 190, 45));
    EXPECT_EQ (l.infoText, R (10, 325, 760, 225));
    // Saving a received backup again sits beside the requests, where the save went below the sends.
    EXPECT_EQ (l.saveBulk, R (390, 100, 190, 45));
    EXPECT_EQ (l.saveSetup, R (580, 100, 190, 45));
    EXPECT_EQ (l.saveStatus, R (10, 190, 760, 45));

    // At 10 x 10 the inner area is empty: the info text has no size, while getInfo keeps its
    // top-left at the margin.
    const auto tiny = FirmwarePageLayout::compute (10, 10);
    EXPECT_TRUE (tiny.infoText.isEmpty());
    EXPECT_EQ (tiny.getInfo.getPosition(), juce::Point<int> (10, 10));
}
