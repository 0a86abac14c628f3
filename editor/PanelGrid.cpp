/*
 * Turns control and section-title numbers into rectangles, centres and lines in grid units, using
 * fixed tables and arithmetic. controlBounds picks a layout by number range. controlOrder and
 * lines are built once as function-local statics and returned by reference.
 */
#include "PanelGrid.h"

namespace PanelGrid
{
namespace
{
// Columns of the per-object, LFO and EG controls, and of the preset buttons.
int pageColumnX (int i) noexcept { return (int) ((float) i * 684.75f + 6225.0f) - 342; }
// Both functions return a left edge: the column centre (6225 + 684.75 i, or 2905 + 622.5 i here)
// minus half of the 684-unit control width.
int presetColumnX (int i) noexcept { return (int) ((float) i * 622.5f + 2905.0f) - 342; }
} // namespace

juce::Rectangle<int> controlBounds (int n) noexcept
{
    if (n >= 1 && n <= 33)
    {
        // Cells 29 and 33 are skipped: control 29 takes cell 28, controls 30..32 keep their
        // number, and 33 takes cell 34. Control 1 (cell 0) gets x -415 and y 1135.
        const int cell = n <= 29 ? n - 1 : (n == 33 ? 34 : n);
        return { (cell % 7) * 830 - 415, (cell / 7) * 1730 + 2000 - 865, 830, 1730 };
    }
    // Each y subtracts half of the 1686 height, so 933, 5573 and 7260 are row centres.
    if (n >= 34 && n <= 38)
        return { presetColumnX (n - 34), 933 - 843, 684, 1686 };
    if (n >= 39 && n <= 44)
        return { pageColumnX (n - 39), 3043, 684, 1686 };
    if (n >= 45 && n <= 50)
        return { pageColumnX (n - 45), 5573 - 843, 684, 1686 };
    if (n >= 51 && n <= 56)
        return { pageColumnX (n - 51), 7260 - 843, 684, 1686 };
    // A number outside 1..56 gets an empty rectangle.
    return {};
}

const std::array<int, 56>& controlOrder() noexcept
{
    static const std::array<int, 56> order = []
    {
        // The three loops fill exactly 33 + 18 + 5 = 56 slots.
        std::array<int, 56> o {};
        size_t i = 0;
        for (int n = 1; n <= 33; ++n) o[i++] = n;
        for (int n = 39; n <= 56; ++n) o[i++] = n;
        for (int n = 34; n <= 38; ++n) o[i++] = n;
        return o;
    }();
    return order;
}

juce::Point<float> sectionTitleCentre (int t) noexcept
{
    static const juce::Point<float> centres[12] = {
        { 3320.0f, 1428.5714f }, { 3320.0f, 3158.5713f }, { 3320.0f, 4888.5713f },
        { 830.0f, 6618.5713f },  { 2905.0f, 6618.5713f }, { 4980.0f, 6618.5713f },
        { 2905.0f, 8348.571f },  { 4980.0f, 8348.571f },  { 7936.875f, 3043.375f },
        { 6909.75f, 4730.125f }, { 8964.0f, 4730.125f },  { 7936.875f, 6416.8745f },
    };
    // A title outside 1..12 gets the origin.
    return (t >= 1 && t <= 12) ? centres[t - 1] : juce::Point<float>();
}

const std::array<Line, 15>& lines() noexcept
{
    static const std::array<Line, 15> table { {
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
} // namespace PanelGrid
