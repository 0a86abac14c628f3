#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The synthesizer's 128 x 64 display image and the nibble run-length code it is sent in,
// plus the two colours a screenshot is drawn in. Colours are 32-bit ARGB values; the editor
// wraps them in juce::Colour.

inline constexpr size_t screenshotImageSize = 4096;
inline constexpr int screenshotWidth = 128;
inline constexpr int screenshotHeight = 64;
inline constexpr int screenshotPixelCount = screenshotWidth * screenshotHeight;

// The 0-based values of setting "screenShotColour". Any other value draws as yellow.
enum class ScreenshotStyle : int
{
    yellow = 0,
    red = 1,
    green = 2,
    blue = 3,
    white = 4,
    blueLcd = 5,
    monoLcd = 6
};

// Expands a compressed screen into out (screenshotImageSize bytes) and returns the bytes
// written; never more than screenshotImageSize, whatever the stream describes.
size_t decodeScreenshot (const uint8_t* data, size_t length, uint8_t* out) noexcept;

// Level 0..15 of pixel p (0..8191, row-major from the top left); 0 for p out of range.
int getScreenshotPixel (const uint8_t* image, int p) noexcept;

// Colour of a pixel drawn at brightness 0..255 (values outside are limited to that range).
uint32_t screenshotPixelColour (int brightness) noexcept;

// Sets screenshotForeground and screenshotBackground from a ScreenshotStyle value; any value
// that is no style gives yellow on black.
void setScreenshotColourStyle (int style) noexcept;

// Shared by every instance in the process and kept after the editor closes. Written by the
// editor's colour scheme, read when a screenshot is drawn.
extern std::atomic<uint32_t> screenshotForeground;
extern std::atomic<uint32_t> screenshotBackground;
