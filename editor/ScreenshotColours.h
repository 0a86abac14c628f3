#pragma once

#include <JuceHeader.h>

// The two colours in which the synthesizer's display is drawn, chosen by the screenshot style
// (setting "screenShotColour", 0-based), as the editor sees them. The colours themselves are
// the link's process-wide pair, so every editor of every instance in the host draws with the
// style applied last, and the link's pixel colouring agrees with the pages.
struct ScreenshotColours
{
    // Style 0..6 as the Settings page lists them; any other value is yellow on black.
    static void setScreenshotColourStyle (int style);

    static juce::Colour currentForeground();
    static juce::Colour currentBackground();
};
