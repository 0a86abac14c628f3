/*
 * Tests how TextFit chooses to draw a text in an area, and its short forms. The first test builds
 * its widths from the text's own measured width at 16, 12 and 9 points. Each case then checks the
 * chosen text, the height range, the least horizontal scale and the fit flag. For cases that fit,
 * it also checks that the drawn width stays inside the area. The second test checks shortForm and
 * the width widthToHold reports for a list, with and without short forms.
 */
#include "TextFit.h"

#include <gtest/gtest.h>

namespace
{
// Measures with a plain font at the given height, so every case's width tracks the real metrics
// rather than fixed numbers.
float widthAt (const juce::String& text, float height) { return juce::Font (height).getStringWidthFloat (text); }
} // namespace

// Shrink first, then squeeze the full text a little, then the short form; never below the
// smallest font, and never more than the area's height.
TEST (TextFit, ChoosesTheLargestReadableFormThatFits)
{
    const juce::String text = "DRY+SOFT+HARD", shortText = "D+S+H";
    const juce::Font font (16.0f);
    const float full16 = widthAt (text, 16.0f), full12 = widthAt (text, 12.0f), full9 = widthAt (text, 9.0f);

    struct Case { const char* what; float width, height; juce::String text; float minHeight, maxHeight, minScale; bool fits; };
    // Worked widths: full12 + 0.1 just holds the text at 12 points, so the height may land between
    // 12 and 12.5. full9 * 0.85 is too narrow at 9 points unscaled but fits at a scale of at least
    // 0.8. full9 * 0.7 leaves only the short form.
    const Case cases[] = {
        { "room to spare", full16 + 5.0f, 40.0f, text, 16.0f, 16.0f, 1.0f, true },
        { "a low area", full16 + 5.0f, 11.0f, text, 11.0f, 11.0f, 1.0f, true },
        { "smaller font", full12 + 0.1f, 40.0f, text, 12.0f, 12.5f, 1.0f, true },
        { "squeezed", full9 * 0.85f, 40.0f, text, 9.0f, 9.0f, 0.8f, true },
        { "short form", full9 * 0.7f, 40.0f, shortText, 9.0f, 16.0f, 0.8f, true },
        { "too narrow", 5.0f, 40.0f, shortText, 9.0f, 9.0f, 0.8f, false },
        { "lower than the smallest font", full16, 6.0f, text, 6.0f, 6.0f, 0.8f, false },
    };
    for (const auto& c : cases)
    {
        const auto choice = TextFit::choose (font, text, c.width, c.height);
        EXPECT_EQ (choice.text, c.text) << c.what;
        EXPECT_GE (choice.height, c.minHeight) << c.what;
        EXPECT_LE (choice.height, c.maxHeight) << c.what;
        EXPECT_GE (choice.horizontalScale, c.minScale) << c.what;
        EXPECT_EQ (choice.fits, c.fits) << c.what;
        // The 0.01 slack absorbs float rounding between the chooser's measurement and this one.
        if (c.fits)
            EXPECT_LE (widthAt (choice.text, choice.height) * choice.horizontalScale, c.width + 0.01f) << c.what;
    }
}

TEST (TextFit, ShortFormsAndTheWidthThatHoldsAList)
{
    EXPECT_EQ (TextFit::shortForm ("1 LFOX AMOUNT"), "1 LFOX");
    EXPECT_EQ (TextFit::shortForm ("POLE-4"), "P4");
    EXPECT_EQ (TextFit::shortForm ("S:2+3"), "S:2+3"); // already short: kept

    const juce::StringArray items { "DRY", "DRY+SOFT+HARD" };
    const float full = widthAt ("DRY+SOFT+HARD", TextFit::minimumHeight) * TextFit::minimumScale;
    const float shortest = widthAt ("D+S+H", TextFit::minimumHeight) * TextFit::minimumScale;
    // Without short forms, the list needs its longest item at the smallest height and scale. With
    // them, it needs the wider of D+S+H and DRY, which has no shorter form.
    EXPECT_FLOAT_EQ (TextFit::widthToHold (items, false), full);
    EXPECT_FLOAT_EQ (TextFit::widthToHold (items, true), juce::jmax (shortest, widthAt ("DRY", TextFit::minimumHeight) * TextFit::minimumScale));
}
