#include "ScreenshotColours.h"

std::atomic<juce::uint32> ScreenshotColours::screenshotForeground { 0xFFFFFF00 };
std::atomic<juce::uint32> ScreenshotColours::screenshotBackground { 0xFF000000 };

ScreenshotColours ScreenshotColours::forStyle (int style)
{
    // The two LCD styles light their background with the foreground half-contrasted. The
    // values are written out: this toolkit version rounds that blend one step brighter
    // (0xFF8080FF, 0xFFACAEA8), and the synth's screen should look the same everywhere.
    struct Row { juce::uint32 fg, bg; };
    static constexpr Row rows[] = {
        { 0xFFFFFF00, 0xFF000000 }, // yellow
        { 0xFFFF0000, 0xFF000000 }, // red
        { 0xFF008000, 0xFF000000 }, // green
        { 0xFF0000FF, 0xFF000000 }, // blue
        { 0xFFFFFFFF, 0xFF000000 }, // white
        { 0xFF0000FF, 0xFF7F7FFF }, // blue LCD
        { 0xFF585B4F, 0xFFABADA7 }, // mono LCD
    };

    const auto& row = (style >= 0 && style < (int) std::size (rows)) ? rows[style] : rows[0];
    return { juce::Colour (row.fg), juce::Colour (row.bg) };
}

void ScreenshotColours::setScreenshotColourStyle (int style)
{
    const auto c = forStyle (style);
    screenshotForeground.store (c.foreground.getARGB());
    screenshotBackground.store (c.background.getARGB());
}

juce::Colour ScreenshotColours::currentForeground() { return juce::Colour (screenshotForeground.load()); }
juce::Colour ScreenshotColours::currentBackground() { return juce::Colour (screenshotBackground.load()); }
