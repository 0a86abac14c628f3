/*
 * Holds the Edit panel's fixed geometry in grid units of a 10000 x 10000 area. The control
 * rectangles are built once on first use and cached, alongside the graphic anchor points and the
 * joining lines. indexOfControl turns a control number into the index of its place.
 */
#include "EditPanelGrid.h"

namespace EditPanelGrid
{
namespace
{
// Object controls sit on a 7-column grid with one cell per object; there are no objects 30
// and 34, so controls 30..33 skip those cells.
juce::Rectangle<int> objectCell (int cell)
{
    // Each cell is 830 by 1730 units, offset by half a cell: cell 8 (column 1, row 1) starts at x
    // 415, y 2865.
    return { (cell % 7) * 830 - 415, (cell / 7) * 1730 + 2000 - 865, 830, 1730 };
}

// The right-hand block of modulation, LFO and EG controls: six columns.
int rightColumnX (int i)
{
    // Column 0 starts at x 5883 and column 5 at 9306; each column is 684 wide.
    return (int) (i * 684.75 + 6225) - 342;
}

std::array<ControlPlace, numControls> buildPlaces()
{
    std::array<ControlPlace, numControls> places {};
    size_t n = 0;

    for (int c = 1; c <= 33; ++c)
    {
        // Controls 1..29 take cells 0..28, controls 30..32 take cells 30..32 and control 33 takes
        // cell 34, leaving cells 29 and 33 empty.
        const int cell = c <= 29 ? c - 1 : (c == 33 ? 34 : c);
        places[n++] = { c, objectCell (cell) };
    }

    constexpr int rowTops[] = { 3043, 4730, 6417 };
    // Controls 39..56 fill three rows of six, left to right, with tops at the three rowTops
    // values.
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 6; ++i)
            places[n++] = { 39 + row * 6 + i, { rightColumnX (i), rowTops[row], 684, 1686 } };

    // Controls 34..38 go last, in a row at the top (y 90). Past control 33, an index is therefore
    // not the control number minus one: control 39 has index 33 and control 34 has index 51.
    for (int i = 0; i < 5; ++i)
        places[n++] = { 34 + i, { (int) (i * 622.5 + 2905) - 342, 90, 684, 1686 } };

    return places;
}
} // namespace

const std::array<ControlPlace, numControls>& controlPlaces()
{
    // A function-local static, built on the first call only; C++ makes that initialisation happen
    // once even across threads.
    static const auto places = buildPlaces();
    return places;
}

const std::array<GraphicPlace, numGraphics>& graphicPlaces()
{
    static const std::array<GraphicPlace, numGraphics> places { {
        { 3320.0f, 1428.5714f }, { 3320.0f, 3158.5713f }, { 3320.0f, 4888.5713f },
        { 830.0f, 6618.5713f },  { 2905.0f, 6618.5713f }, { 4980.0f, 6618.5713f },
        { 2905.0f, 8348.571f },  { 4980.0f, 8348.571f },  { 7936.875f, 3043.375f },
        { 6909.75f, 4730.125f }, { 8964.0f, 4730.125f },  { 7936.875f, 6416.8745f },
    } };
    return places;
}

const std::array<Line, numLines>& lines()
{
    static const std::array<Line, numLines> table { {
        { 830.0f, 1428.5714f, 5810.0f, 1428.5714f },
        { 207.5f, 3158.5713f, 5810.0f, 3158.5713f },
        { 207.5f, 4888.5713f, 5810.0f, 4888.5713f },
        { 207.5f, 6618.5713f, 5810.0f, 6618.5713f },
        { 1660.0f, 8348.571f, 5810.0f, 8348.571f },
        { 1660.0f, 1428.5714f, 1660.0f, 1728.5714f },
        { 1660.0f, 6618.5713f, 1660.0f, 6918.5713f },
        { 4150.0f, 6618.5713f, 4150.0f, 6918.5713f },
        { 1660.0f, 8348.571f, 1660.0f, 8648.571f },
        { 4150.0f, 8348.571f, 4150.0f, 8648.571f },
        { 7936.875f, 4730.125f, 7936.875f, 5030.125f },
        { 6225.0f, 3043.375f, 9648.75f, 3043.375f },
        { 6225.0f, 4730.125f, 9648.75f, 4730.125f },
        { 6225.0f, 6416.8745f, 9648.75f, 6416.8745f },
        { 6225.0f, 8103.6245f, 9648.75f, 8103.6245f },
    } };
    return table;
}

int indexOfControl (int controlNumber)
{
    const auto& places = controlPlaces();
    // A linear search that returns the first match, or -1 for a number with no place, such as 0.
    for (size_t i = 0; i < places.size(); ++i)
        if (places[i].controlNumber == controlNumber)
            return (int) i;
    return -1;
}
} // namespace EditPanelGrid
