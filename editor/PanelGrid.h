#pragma once

#include <JuceHeader.h>

#include <array>

// Where the Edit page's panel puts its controls and section titles, in grid units of the
// 10000 x 10000 panel area.
namespace PanelGrid
{
constexpr int size = 10000;

// The rectangle of control 1..56. The object controls sit on a 7-column grid of cells, one
// per synthesizer object (objects 30 and 34 have none, so their cells stay empty); the
// first column starts left of the area so that its knobs, placed at the cell's right edge,
// land inside it.
juce::Rectangle<int> controlBounds (int controlNumber) noexcept;

// The order in which the page creates, lays out and walks its controls: 1..33, 39..56, 34..38.
const std::array<int, 56>& controlOrder() noexcept;

// The centre of section title 1..12.
juce::Point<float> sectionTitleCentre (int titleNumber) noexcept;

struct Line
{
    float x1, y1, x2, y2;
};

// The lines that join the panel's sections; each section title sits on one of them.
const std::array<Line, 15>& lines() noexcept;
} // namespace PanelGrid
