#pragma once

#include <JuceHeader.h>

// Where the Firmware page puts its buttons and text: a grid of cells a quarter of the inner
// width wide and a twelfth of its height high, the text box filling the bottom.
struct FirmwarePageLayout
{
    juce::Rectangle<int> updateFirmware, requestBulk, requestSetup, sendBulk, sendSetup, getInfo, infoText;
    // Beside the requests: saving again what they brought; below the sends: where it went.
    juce::Rectangle<int> saveBulk, saveSetup, saveStatus;
    // Beside "Update firmware": how the last upload went.
    juce::Rectangle<int> uploadStatus;

    static FirmwarePageLayout compute (int width, int height);
};
