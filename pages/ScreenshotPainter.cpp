#include "ScreenshotPainter.h"

#include "ScreenshotDecoder.h"

#include <cmath>

ScreenshotPainter::ScreenshotPainter()
    : image (juce::Image::RGB, screenshotWidth, screenshotHeight, true)
{
}

int ScreenshotPainter::levelBrightness (int level) noexcept
{
    level = juce::jlimit (0, 15, level);
    return (int) (std::sqrt ((float) level) / std::sqrt (15.0f) * 255.0f);
}

bool ScreenshotPainter::draw (const uint8_t* screen, size_t size)
{
    if (screen == nullptr || size != screenshotImageSize)
        return false;

    // Every pixel takes its colour from its own level, so a screen never inherits a colour
    // from the one drawn before it.
    juce::Colour palette[16];
    for (int n = 0; n < 16; ++n)
        palette[n] = juce::Colour ((juce::uint32) screenshotPixelColour (levelBrightness (n)));

    juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < screenshotHeight; ++y)
        for (int x = 0; x < screenshotWidth; ++x)
            bits.setPixelColour (x, y, palette[getScreenshotPixel (screen, y * screenshotWidth + x)]);
    return true;
}
