/*
 * Tests ThemeContrast's two measures and the colours it picks against a theme colour.
 * contrastRatio is checked on a 1 to 21 scale, the same in either argument order, and
 * colourDifference on a 0 to 100 scale. A table of named themes fixes the line, knob disc and
 * front tab colour each one gets, using CustomLook's on colour and the light disc. A sweep over a
 * grid of themes asserts that every pick clears minimumShapeContrast or minimumFaceDifference.
 */
#include "CustomLook.h"
#include "ThemeContrast.h"

#include <gtest/gtest.h>

using namespace ThemeContrast;

TEST (ThemeContrast, MeasuresAsTheUsualScales)
{
    const juce::Colour black (0xFF000000), white (0xFFFFFFFF), grey (0xFF808080);
    EXPECT_NEAR (contrastRatio (black, white), 21.0f, 0.01f);
    EXPECT_NEAR (contrastRatio (white, black), 21.0f, 0.01f);
    EXPECT_NEAR (contrastRatio (grey, grey), 1.0f, 0.001f);
    // Mid grey 0x80 has a relative luminance of about 0.216. (0.216 + 0.05) / (0 + 0.05) gives
    // 5.32.
    EXPECT_NEAR (contrastRatio (black, grey), 5.32f, 0.01f);
    EXPECT_NEAR (colourDifference (black, white), 100.0f, 0.1f);
    // Alpha plays no part in the difference: the same grey at 20% opacity differs by 0.
    EXPECT_NEAR (colourDifference (grey, grey.withAlpha (0.2f)), 0.0f, 0.001f);
}

// What the lines, the knob discs and the front tab take on themes a user may pick: the usual
// black, black and yellow wherever they stand out.
TEST (ThemeContrast, ATableOfThemes)
{
    const juce::uint32 black = 0xFF000000, white = 0xFFFFFFFF, yellow = CustomLook::onColour, lightGrey = lightKnobDisc;
    struct Row { const char* name; juce::uint32 theme, line, disc, tab; };
    // Dark themes move the line to white and the disc to the light grey. Yellowish themes, where
    // the yellow tab would blend in, move the tab to white.
    const Row rows[] = {
        { "default light grey", 0xFFDDDDDD, black, black, yellow },
        { "white",              0xFFFFFFFF, black, black, yellow },
        { "mid grey",           0xFF808080, black, black, yellow },
        { "red",                0xFFFF0000, black, black, yellow },
        { "orange",             0xFFFFA500, black, black, yellow },
        { "khaki",              0xFFF0E68C, black, black, yellow },
        { "black",              0xFF000000, white, lightGrey, yellow },
        { "dark grey",          0xFF303030, white, lightGrey, yellow },
        { "navy",               0xFF000080, white, lightGrey, yellow },
        { "pure blue",          0xFF0000FF, white, lightGrey, yellow },
        { "dark slate",         0xFF123456, white, lightGrey, yellow },
        { "yellow",             0xFFFFFF00, black, black, white },
        { "the 'on' yellow",    0xFFFFF12D, black, black, white },
        { "gold",               0xFFFFD700, black, black, white },
        { "light yellow",       0xFFFFFF80, black, black, white },
    };
    for (const auto& r : rows)
    {
        const juce::Colour theme (r.theme);
        EXPECT_EQ (lineColour (theme).getARGB(), r.line) << r.name;
        EXPECT_EQ (knobDiscColour (theme).getARGB(), r.disc) << r.name;
        EXPECT_EQ (frontTabColour (theme).getARGB(), r.tab) << r.name;
    }
}

// Whatever the theme, what is chosen stands out from it.
TEST (ThemeContrast, EveryThemeGetsColoursThatStandOut)
{
    // Steps of 15 from 0 to 255 give 18 values a channel, so 5832 themes. ASSERT stops at the
    // first theme that fails and prints it.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15)
            {
                const auto theme = juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b);
                ASSERT_GE (contrastRatio (lineColour (theme), theme), minimumShapeContrast) << theme.toDisplayString (false);
                ASSERT_GE (contrastRatio (knobDiscColour (theme), theme), minimumShapeContrast) << theme.toDisplayString (false);
                // The tab is held to a colour-difference floor, not to the contrast ratio used for
                // the line and the disc.
                ASSERT_GE (colourDifference (frontTabColour (theme), theme), minimumFaceDifference) << theme.toDisplayString (false);
            }
}
