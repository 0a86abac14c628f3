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

juce::Colour ScreenshotPainter::pixelColour (int brightness, juce::Colour foreground, juce::Colour background) noexcept
{
    if (brightness <= 0)
        return background;
    const float m = (float) juce::jmin (255, brightness);
    auto scale = [m] (uint8_t c) { return (uint8_t) (int) ((float) c / 255.0f * m); };
    return juce::Colour (scale (foreground.getRed()), scale (foreground.getGreen()), scale (foreground.getBlue()));
}

bool ScreenshotPainter::draw (const uint8_t* screen, size_t size, juce::Colour foreground, juce::Colour background)
{
    if (screen == nullptr || size != screenshotImageSize)
        return false;

    // Every pixel takes its colour from its own level, so a screen never inherits a colour
    // from the one drawn before it.
    juce::Colour palette[16];
    for (int n = 0; n < 16; ++n)
        palette[n] = pixelColour (levelBrightness (n), foreground, background);

    juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < screenshotHeight; ++y)
    {
        for (int x = 0; x < screenshotWidth; ++x)
        {
            const int p = y * screenshotWidth + x;
            const uint8_t byte = screen[p >> 1];
            const int level = (p & 1) == 0 ? (byte & 0x0F) : (byte >> 4);
            bits.setPixelColour (x, y, palette[level]);
        }
    }
    return true;
}
