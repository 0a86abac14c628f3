#pragma once

#include <JuceHeader.h>

#include <cstddef>
#include <cstdint>

// The synthesizer's display as an image of its own 128 x 64 pixels, one image pixel per
// display pixel; the view scales it up without smoothing. Message thread only.
class ScreenshotPainter
{
public:
    ScreenshotPainter();

    // Draws a decoded screen (4096 bytes, two 4-bit pixels a byte, low nibble first) in the
    // link's screenshot colours: dark pixels in the background colour, lit ones in the
    // foreground scaled by their brightness. A screen of any other size is refused and draws
    // nothing.
    bool draw (const uint8_t* screen, size_t size);

    const juce::Image& getImage() const noexcept { return image; }

    // Drawing brightness of a 4-bit level: int(sqrt(n) / sqrt(15) x 255).
    static int levelBrightness (int level) noexcept;

private:
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE (ScreenshotPainter)
};
