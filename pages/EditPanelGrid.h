#pragma once

#include <array>

// The lines that join the Edit page's panel sections, in grid units of the 10000 x 10000
// panel area (controls and section titles: PanelGrid).
namespace EditPanelGrid
{
constexpr int numLines = 15;

struct Line
{
    float x1, y1, x2, y2;
};

const std::array<Line, numLines>& lines();
} // namespace EditPanelGrid
