#include <JuceHeader.h>

#include "ScreenshotDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct DecodeResult
{
    size_t count;
    std::vector<uint8_t> image;
};

DecodeResult decode (const std::vector<uint8_t>& stream)
{
    DecodeResult r { 0, std::vector<uint8_t> (screenshotImageSize + 16, 0xEE) };
    r.count = decodeScreenshot (stream.data(), stream.size(), r.image.data());
    for (size_t i = screenshotImageSize; i < r.image.size(); ++i)
        EXPECT_EQ (r.image[i], 0xEE) << "wrote past the image";
    r.image.resize (r.count);
    return r;
}
} // namespace

TEST (ScreenshotDecoder, DecodesCodes)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> stream;
        std::vector<uint8_t> expected;
    };

    const Case cases[] = {
        { "empty", {}, {} },
        { "literal repeated ten times", { 0x9F, 0x01 }, std::vector<uint8_t> (10, 0x10) },
        { "0xFF sixteen times", { 0xF9 }, std::vector<uint8_t> (16, 0xFF) },
        { "two single codes", { 0x21 }, { 0xFF, 0x0F } },
        { "every selector once", { 0x10, 0x32, 0x54, 0x06 }, { 0x00, 0xFF, 0x0F, 0xF0, 0x10, 0x01, 0x11, 0x00 } },
        { "repeat count 0 writes once", { 0x0B }, { 0xF0 } },
        // Literal without a count: its nibbles follow the code (A then 5 gives 0xA5) and the
        // next code (2, giving 0x0F) comes right after them.
        { "literal once", { 0xA7, 0x25 }, { 0xA5, 0x0F } },
        // A literal cut by the end of the stream reads the missing nibbles as 0.
        { "literal at the end", { 0x3F }, std::vector<uint8_t> (4, 0x00) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto r = decode (c.stream);
        EXPECT_EQ (r.count, c.expected.size());
        EXPECT_EQ (r.image, c.expected);
    }
}

TEST (ScreenshotDecoder, StopsAtAFullImage)
{
    for (size_t n : { (size_t) 256, (size_t) 300 })
    {
        SCOPED_TRACE (n);
        const auto r = decode (std::vector<uint8_t> (n, 0xF9));
        EXPECT_EQ (r.count, 4096u);
        EXPECT_EQ (r.image, std::vector<uint8_t> (4096, 0xFF));
    }

    // A run that crosses the end is cut there.
    std::vector<uint8_t> stream (255, 0xF9);
    stream.push_back (0x01);   // 0xFF, then 0x00: 4082 bytes
    stream.push_back (0xF9);   // 16 more, only 14 fit
    EXPECT_EQ (decode (stream).count, 4096u);

    // One short of a full image: the caller sees 4095 and rejects it.
    std::vector<uint8_t> shortStream (255, 0xF9);
    shortStream.push_back (0xE9);
    EXPECT_EQ (decode (shortStream).count, 4095u);
}

TEST (ScreenshotDecoder, PixelOrder)
{
    std::vector<uint8_t> image (screenshotImageSize, 0);
    image[0] = 0xA3;
    image[64] = 0x50;
    image[4095] = 0xF0;

    EXPECT_EQ (getScreenshotPixel (image.data(), 0), 0x3);
    EXPECT_EQ (getScreenshotPixel (image.data(), 1), 0xA);
    EXPECT_EQ (getScreenshotPixel (image.data(), 129), 0x5); // row 1, column 1
    EXPECT_EQ (getScreenshotPixel (image.data(), 8191), 0xF);
    EXPECT_EQ (getScreenshotPixel (image.data(), 8192), 0);
    EXPECT_EQ (getScreenshotPixel (image.data(), -1), 0);
}

TEST (ScreenshotDecoder, StyleColours)
{
    struct Case
    {
        int style;
        uint32_t foreground, background;
    };

    const Case cases[] = {
        { 0, 0xFFFFFF00, 0xFF000000 }, { 1, 0xFFFF0000, 0xFF000000 }, { 2, 0xFF008000, 0xFF000000 },
        { 3, 0xFF0000FF, 0xFF000000 }, { 4, 0xFFFFFFFF, 0xFF000000 }, { 5, 0xFF0000FF, 0xFF7F7FFF },
        { 6, 0xFF585B4F, 0xFFABADA7 }, { 7, 0xFFFFFF00, 0xFF000000 }, { -1, 0xFFFFFF00, 0xFF000000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        setScreenshotColourStyle (3); // something else first, so a stale value shows
        setScreenshotColourStyle (c.style);
        EXPECT_EQ (screenshotForeground.load(), c.foreground);
        EXPECT_EQ (screenshotBackground.load(), c.background);
    }

    // The LCD backgrounds are the foreground with black or white of alpha 127 laid over it.
    // (JUCE 7's contrasting (0.5f) rounds that alpha to 128 and lands one step off.)
    for (int style : { 5, 6 })
    {
        setScreenshotColourStyle (style);
        const juce::Colour fg (screenshotForeground.load());
        const auto over = (fg.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white)
                              .withAlpha ((juce::uint8) 127);
        EXPECT_EQ (fg.overlaidWith (over).getARGB(), screenshotBackground.load());
    }

    setScreenshotColourStyle (0);
}

TEST (ScreenshotDecoder, PixelColourScalesTheForeground)
{
    setScreenshotColourStyle (6); // 0x58 0x5B 0x4F on 0xABADA7

    EXPECT_EQ (screenshotPixelColour (0), 0xFFABADA7u);
    EXPECT_EQ (screenshotPixelColour (255), 0xFF585B4Fu);
    // 0x58 = 88: 88 / 255 x 65 = 22.43; 91 -> 23.19; 79 -> 20.13
    EXPECT_EQ (screenshotPixelColour (65), 0xFF161714u);
    EXPECT_EQ (screenshotPixelColour (300), 0xFF585B4Fu);

    setScreenshotColourStyle (4);
    for (int m : { 1, 65, 93, 128, 254 })
    {
        const uint32_t c = screenshotPixelColour (m);
        EXPECT_EQ (c & 0xFF, (uint32_t) m);
        EXPECT_EQ (c >> 24, 0xFFu);
    }

    setScreenshotColourStyle (0);
}
