#pragma once

#include <JuceHeader.h>

#include <array>

// Where the editor window puts its tabs, traffic lines and lights, and how big it opens.
struct WindowLayout
{
    juce::Rectangle<int> tabs;
    // Lights in the order pending, MIDI in, MIDI out, SysEx out, SysEx in.
    std::array<juce::Rectangle<int>, 5> leds;
    // Traffic lines in line order: KELVO INPUT, KELVO OUTPUT, DAW INPUT, DAW OUTPUT.
    std::array<juce::Rectangle<int>, 4> lines;

    static WindowLayout compute (int width, int height);

    // Window size for a GUI-size item id; anything that is no item opens at 800 x 600.
    static juce::Point<int> sizeForGuiSize (int guiSizeId);

    static constexpr int stripHeight = 16;
    static constexpr int ledWidth = 16;
};
