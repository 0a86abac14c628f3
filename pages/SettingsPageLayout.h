#pragma once

#include <JuceHeader.h>

// Where the Settings page puts its widgets for a page of the given size: ten rows down a
// margin of 10, two or three columns, the device lists in the third row and the forward
// toggle floating between them.
struct SettingsPageLayout
{
    float rowHeight = 0.0f;
    juce::Rectangle<int> kelvoOnly, autoConnect, inputLabel, outputLabel, inputList, outputList,
                         sendRateLabel, sendRateCombo, guiSizeLabel, screenshotLabel, guiSizeCombo,
                         screenshotCombo, tooltips, colourLabel, colourSelector, forward;

    static SettingsPageLayout compute (int width, int height);
};
