/*
 * Forwards the style to the decoder's global setter and reads both colours back from its atomic
 * process-wide pair.
 */
#include "ScreenshotColours.h"

#include "ScreenshotDecoder.h"

void ScreenshotColours::setScreenshotColourStyle (int style)
{
    ::setScreenshotColourStyle (style);
}

juce::Colour ScreenshotColours::currentForeground() { return juce::Colour ((juce::uint32) screenshotForeground.load()); }
juce::Colour ScreenshotColours::currentBackground() { return juce::Colour ((juce::uint32) screenshotBackground.load()); }
