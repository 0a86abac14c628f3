#include "WindowLayout.h"

WindowLayout WindowLayout::compute (int width, int height)
{
    const int w = juce::jmax (0, width), h = juce::jmax (0, height);
    WindowLayout l;

    juce::Rectangle<int> area (0, 0, w, h);
    auto strip = area.removeFromBottom (juce::jmin (h, stripHeight));
    l.tabs = area;

    // Right to left: pending, SysEx out, MIDI out, SysEx in, MIDI in.
    constexpr int rightToLeft[] = { 0, 3, 2, 4, 1 };
    for (int index : rightToLeft)
        l.leds[(size_t) index] = strip.removeFromRight (juce::jmin (strip.getWidth(), ledWidth));

    // A quarter of the full width each, left to right: KELVO INPUT, DAW INPUT, KELVO OUTPUT;
    // DAW OUTPUT takes the rest.
    const int q = w / 4;
    l.lines[0] = strip.removeFromLeft (juce::jmin (strip.getWidth(), q));
    l.lines[2] = strip.removeFromLeft (juce::jmin (strip.getWidth(), q));
    l.lines[1] = strip.removeFromLeft (juce::jmin (strip.getWidth(), q));
    l.lines[3] = strip;
    return l;
}

juce::Point<int> WindowLayout::sizeForGuiSize (int guiSizeId)
{
    static constexpr int sizes[][2] = { { 640, 480 }, { 800, 600 }, { 1024, 768 }, { 1200, 900 },
                                        { 1280, 720 }, { 1600, 900 }, { 1920, 1080 } };
    if (guiSizeId < 1 || guiSizeId > 7)
        return { 800, 600 };
    return { sizes[guiSizeId - 1][0], sizes[guiSizeId - 1][1] };
}
