#include "EditPageRules.h"
#include "ScreenshotDecoder.h"
#include "ScreenshotPainter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace EditPageRules;

TEST (EditPageRules, PresetItemTexts)
{
    struct Case { int index; const char* name; bool modified; const char* text; };
    const Case cases[] = {
        { 0, "Init Bass       ", false, "[01] Init Bass       " },
        { 8, "Pad", false, "[09] Pad" },
        { 9, "Pad", false, "[10] Pad" },
        { 49, "Lead", true, "*[50] Lead" },
        { 2, " ", false, "[03]  " }, // a stored preset that is no valid patch
    };
    for (auto& c : cases)
        EXPECT_EQ (presetItemText (c.index, c.name, c.modified), juce::String (c.text));
}

TEST (EditPageRules, StepSizes)
{
    struct Case { int value; Step step; int largeStep; int result; };
    const Case cases[] = {
        { 6000, Step::upLarge, 100, 6100 }, // oscillator pitch
        { 6000, Step::downLarge, 100, 5900 },
        { 3, Step::upLarge, 1, 4 },         // a combo-backed parameter
        { 200, Step::downLarge, 75, 125 },
        { 0, Step::up, 75, 1 },
        { 0, Step::down, 75, -1 },
    };
    for (auto& c : cases)
        EXPECT_EQ (steppedValue (c.value, c.step, c.largeStep), c.result);
}

TEST (EditPageRules, RenameOnlyWhenTheStoredNameChanges)
{
    struct Case { const char* text; const char* stored; bool changes; };
    const Case cases[] = {
        { "Bass", "Bass            ", false },
        { "Bass ", "Bass            ", false },
        { "Bass2", "Bass            ", true },
        { "bass", "Bass            ", true },
        { "A very long name that is cut", "A very long name", false },
        { "", "                ", false },
        { "Grün", "Gr n            ", true }, // stored as "Gr  n": two bytes, two spaces
    };
    for (auto& c : cases)
        EXPECT_EQ (renameChangesName (c.text, c.stored), c.changes) << c.text;

    const auto chars = renameChars ("Sixteen chars!!!");
    EXPECT_EQ (std::string (chars.data(), 16), "Sixteen chars!!!");
    EXPECT_EQ (chars[16], 0);
    const auto shortName = renameChars ("Pad");
    EXPECT_EQ (std::string (shortName.data(), 3), "Pad");
    EXPECT_EQ (shortName[3], 0);
}

TEST (EditPageRules, KeyboardAndControllerBytes)
{
    using Bytes = std::array<uint8_t, 3>;
    EXPECT_EQ (noteOnMessage (1, 60), (Bytes { 0x91, 60, 64 }));
    EXPECT_EQ (noteOffMessage (1, 60), (Bytes { 0x81, 60, 64 }));
    EXPECT_EQ (controllerMessage (1, 0, 63.9), (Bytes { 0xB1, 1, 63 }));
    EXPECT_EQ (controllerMessage (1, 3, 127.0), (Bytes { 0xB1, 4, 127 }));
    EXPECT_EQ (controllerMessage (1, 1, 200.0), (Bytes { 0xB1, 2, 127 }));
}

TEST (ScreenshotPainter, LevelsAndColours)
{
    const int expected[16] = { 0, 65, 93, 114, 131, 147, 161, 174, 186, 197, 208, 218, 228, 237, 246, 255 };
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ (ScreenshotPainter::levelBrightness (n), expected[n]) << n;

    const juce::Colour fg (0xFFFFFF00), bg (0xFF102030);

    // The painter draws in the link's process-wide colour pair; this test sets its own and
    // puts the pair back afterwards.
    struct ColourPair
    {
        uint32_t fg = screenshotForeground.load(), bg = screenshotBackground.load();
        ~ColourPair() { screenshotForeground = fg; screenshotBackground = bg; }
    } const previous;
    screenshotForeground = fg.getARGB();
    screenshotBackground = bg.getARGB();

    ScreenshotPainter painter;
    EXPECT_EQ (painter.getImage().getWidth(), 128);
    EXPECT_EQ (painter.getImage().getHeight(), 64);

    // A bright screen, then one whose first pixels are dark: they take the background,
    // whatever the screen before ended with.
    std::vector<uint8_t> screen (screenshotImageSize, 0xFF);
    ASSERT_TRUE (painter.draw (screen.data(), screen.size()));
    EXPECT_EQ (painter.getImage().getPixelAt (127, 63), juce::Colour (0xFFFFFF00));

    std::fill (screen.begin(), screen.end(), 0x00);
    screen[0] = 0x50;    // pixel 1 at level 5; pixel 0 dark
    screen[4095] = 0xF0; // last pixel full
    ASSERT_TRUE (painter.draw (screen.data(), screen.size()));
    const auto& image = painter.getImage();
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xFF102030));
    EXPECT_EQ (image.getPixelAt (1, 0), juce::Colour (0xFF939300)); // 147 of 255 in red and green
    EXPECT_EQ (image.getPixelAt (2, 0), juce::Colour (0xFF102030));
    EXPECT_EQ (image.getPixelAt (127, 63), juce::Colour (0xFFFFFF00));

    // A screen of the wrong size leaves the image as it was.
    EXPECT_FALSE (painter.draw (screen.data(), 4095));
    EXPECT_EQ (image.getPixelAt (1, 0), juce::Colour (0xFF939300));
}
