/*
 * Expands the synthesizer's nibble run-length screen code into a 4096-byte image of 4-bit pixels,
 * and maps pixel levels to ARGB colours. The low three bits of each code nibble pick one of seven
 * fixed output bytes or a literal. Its top bit adds a count nibble meaning 1..16 copies. The
 * colour pair lives in two process-wide atomics that setScreenshotColourStyle writes and
 * screenshotPixelColour reads.
 */
#include "ScreenshotDecoder.h"

#include <algorithm>

// Starts as yellow on black, the same pair as style 0.
std::atomic<uint32_t> screenshotForeground { 0xFFFFFF00u };
std::atomic<uint32_t> screenshotBackground { 0xFF000000u };

namespace
{
// Output byte of the selectors 0..6; selector 7 carries a literal.
constexpr uint8_t selectorBytes[7] = { 0x00, 0xFF, 0x0F, 0xF0, 0x10, 0x01, 0x11 };

struct Nibbles
{
    const uint8_t* data;
    size_t count; // 2 x bytes

    // Positions past the stream read as 0.
    unsigned operator[] (size_t j) const noexcept
    {
        if (j >= count)
            return 0;
        const uint8_t b = data[j >> 1];
        // Low nibble first: nibble 2k is the low half of byte k, and nibble 2k+1 is its high half.
        return (j & 1) ? (unsigned) (b >> 4) : (unsigned) (b & 0x0F);
    }
};

struct StyleColours
{
    uint32_t foreground;
    uint32_t background;
};

// The two LCD styles' backgrounds are the foreground contrasting by 0.5.
constexpr StyleColours styleColours[7] = {
    { 0xFFFFFF00u, 0xFF000000u }, // yellow
    { 0xFFFF0000u, 0xFF000000u }, // red
    { 0xFF008000u, 0xFF000000u }, // green
    { 0xFF0000FFu, 0xFF000000u }, // blue
    { 0xFFFFFFFFu, 0xFF000000u }, // white
    { 0xFF0000FFu, 0xFF7F7FFFu }, // blue LCD
    { 0xFF585B4Fu, 0xFFABADA7u }  // mono LCD
};
} // namespace

size_t decodeScreenshot (const uint8_t* data, size_t length, uint8_t* out) noexcept
{
    const Nibbles nibble { data, length * 2 };
    size_t j = 0;
    size_t i = 0;

    while (j < nibble.count && i < screenshotImageSize)
    {
        const unsigned c = nibble[j];
        const unsigned selector = c & 7;
        const bool repeat = (c & 8) != 0;
        size_t times = 1;
        uint8_t x;

        if (repeat)
        {
            // The count nibble gives 1..16 copies; code 0x9 followed by 0x3 writes four 0xFF
            // bytes.
            times = nibble[j + 1] + 1;
            if (selector == 7)
            {
                // The literal's high nibble comes first, so nibbles 0xA then 0x5 make 0xA5.
                x = (uint8_t) (nibble[j + 2] * 16 + nibble[j + 3]);
                j += 4;
            }
            else
            {
                x = selectorBytes[selector];
                j += 2;
            }
        }
        else if (selector == 7)
        {
            // A literal without a count: its two nibbles follow the code directly, and the
            // next code comes after them, so literal nibbles are never read as codes.
            x = (uint8_t) (nibble[j + 1] * 16 + nibble[j + 2]);
            j += 3;
        }
        else
        {
            x = selectorBytes[selector];
            j += 1;
        }

        // Cuts a run short at the image end, so a large count near the end cannot write past out.
        const size_t n = std::min (times, screenshotImageSize - i);
        std::fill (out + i, out + i + n, x);
        i += n;
    }

    // Below 4096 when the stream ends early, and the rest of out keeps its old bytes; a code cut
    // off at the end reads its missing nibbles as 0.
    return i;
}

int getScreenshotPixel (const uint8_t* image, int p) noexcept
{
    if (p < 0 || p >= screenshotPixelCount)
        return 0;
    // Two pixels per byte, the even pixel in the low nibble, the same order the decoder fills.
    const uint8_t b = image[p >> 1];
    return (p & 1) ? (b >> 4) : (b & 0x0F);
}

uint32_t screenshotPixelColour (int brightness) noexcept
{
    brightness = std::clamp (brightness, 0, 255);
    // Level 0 shows the background itself, not a darkened foreground.
    if (brightness == 0)
        return screenshotBackground.load (std::memory_order_relaxed);

    const uint32_t fg = screenshotForeground.load (std::memory_order_relaxed);
    const float level = (float) brightness;

    auto scale = [level] (uint32_t component) noexcept
    {
        // Each channel scales linearly and truncates: yellow at brightness 128 gives red and green
        // 255 / 255 * 128 = 128, and blue 0.
        return (uint32_t) ((float) component / 255.0f * level);
    };

    const uint32_t r = scale ((fg >> 16) & 0xFF);
    const uint32_t g = scale ((fg >> 8) & 0xFF);
    const uint32_t b = scale (fg & 0xFF);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

void setScreenshotColourStyle (int style) noexcept
{
    const StyleColours& colours = (style >= 0 && style < 7) ? styleColours[style] : styleColours[0];
    screenshotForeground.store (colours.foreground, std::memory_order_relaxed);
    screenshotBackground.store (colours.background, std::memory_order_relaxed);
}
