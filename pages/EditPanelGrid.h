#pragma once

#include <JuceHeader.h>

#include <array>

// The Edit page's panel on its 10000 x 10000 grid: where each of the 56 controls and the 12
// section titles sit, and the lines that join the sections. Grid units become pixels by
// (page width - 20) / 10000 across and (page height - 20) / 10000 down.
namespace EditPanelGrid
{
constexpr int numControls = 56;
constexpr int numGraphics = 12;
constexpr int numLines = 15;

struct ControlPlace
{
    int controlNumber;
    juce::Rectangle<int> grid; // x, y, w, h in grid units; x may be negative (first column)
};

struct GraphicPlace
{
    float centreX, centreY;
};

struct Line
{
    float x1, y1, x2, y2;
};

// In the order the page builds and walks its controls: 1..33, 39..56, 34..38.
const std::array<ControlPlace, numControls>& controlPlaces();
const std::array<GraphicPlace, numGraphics>& graphicPlaces();
const std::array<Line, numLines>& lines();

// Index of a control number in controlPlaces(), or -1.
int indexOfControl (int controlNumber);
} // namespace EditPanelGrid
