/*
 * Cuts the page, less a 10-pixel margin, into rows from the top and columns from the sides. Every
 * take is clamped to what is left, so a small page gives empty rectangles, never negative ones.
 */
#include "SettingsPageLayout.h"

SettingsPageLayout SettingsPageLayout::compute (int width, int height)
{
    SettingsPageLayout l;
    // jmax keeps the area from going negative on a page under 20 pixels wide or high.
    juce::Rectangle<int> area (10, 10, juce::jmax (0, width - 20), juce::jmax (0, height - 20));

    const float innerHeight = (float) area.getHeight();
    const int halfWidth = area.getWidth() / 2;
    // Example: a 620-wide page gives an area 600 wide, so halfWidth is 300 and thirdWidth is 200.
    const int thirdWidth = (2 * halfWidth) / 3;

    // Rows never grow past 30 on tall pages (not 40: the threshold and the cap differ).
    l.rowHeight = innerHeight * 0.06f;
    // Example: a 700-high page gives innerHeight 680 and rowHeight 40.8, which becomes 30. At 600
    // high, 34.8 is kept.
    if (l.rowHeight > 40.0f)
        l.rowHeight = 30.0f;

    // The float height is truncated here, so a rowHeight of 34.8 takes rows of 34.
    auto takeRow = [&area] (float h) { return area.removeFromTop (juce::jmin ((int) h, area.getHeight())); };
    auto takeLeft = [] (juce::Rectangle<int>& row, int n) { return row.removeFromLeft (juce::jmin (n, row.getWidth())); };
    auto takeRight = [] (juce::Rectangle<int>& row, int n) { return row.removeFromRight (juce::jmin (n, row.getWidth())); };

    auto row = takeRow (l.rowHeight);
    l.kelvoOnly = takeLeft (row, thirdWidth);
    l.autoConnect = row;

    row = takeRow (l.rowHeight);
    l.inputLabel = takeLeft (row, thirdWidth);
    l.outputLabel = takeRight (row, thirdWidth);

    row = takeRow (innerHeight * 0.125f);
    l.inputList = takeLeft (row, thirdWidth);
    l.outputList = takeRight (row, thirdWidth);

    row = takeRow (l.rowHeight);
    l.sendRateLabel = takeLeft (row, halfWidth);

    row = takeRow (l.rowHeight);
    l.sendRateCombo = takeLeft (row, halfWidth);

    row = takeRow (l.rowHeight);
    l.guiSizeLabel = takeLeft (row, halfWidth);
    l.screenshotLabel = row;

    row = takeRow (l.rowHeight);
    l.guiSizeCombo = takeLeft (row, halfWidth);
    l.screenshotCombo = row;

    row = takeRow (l.rowHeight * 8.0f);
    l.tooltips = takeLeft (row, halfWidth);
    l.colourLabel = row.removeFromTop (juce::jmin (row.getHeight(), (int) l.rowHeight));
    l.colourSelector = row;

    // Between the two device lists, in the middle column.
    const int forwardWidth = thirdWidth / 2;
    const int forwardHeight = (int) (2.0f * l.rowHeight);
    const int centreX = thirdWidth + thirdWidth / 2;
    // The centre sits 0.075 of the inner height plus two rows below the area's top.
    const int centreY = (int) (0.125f * innerHeight - 0.05f * innerHeight + 2.0f * l.rowHeight);
    l.forward = juce::Rectangle<int> (forwardWidth, forwardHeight).withCentre ({ centreX, centreY });
    return l;
}
