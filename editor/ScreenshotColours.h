#pragma once

#include <JuceHeader.h>

#include <atomic>

// The two colours in which the synthesizer's display is drawn, chosen by the screenshot style
// (setting "screenShotColour", 0-based). Process-wide: every editor of every instance in the
// host draws with the style applied last.
struct ScreenshotColours
{
    juce::Colour foreground, background;

    // Style 0..6 as the Settings page lists them; any other value is yellow on black.
    static ScreenshotColours forStyle (int style);

    // Makes the style's colours the ones screenshots are drawn in from now on.
    static void setScreenshotColourStyle (int style);

    static juce::Colour currentForeground();
    static juce::Colour currentBackground();

private:
    static std::atomic<juce::uint32> screenshotForeground;
    static std::atomic<juce::uint32> screenshotBackground;
};
