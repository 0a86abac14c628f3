#pragma once

#include <JuceHeader.h>

#include <array>

// Where the Edit page's own widgets go for a page of a given size. Everything follows from
// the page's width and height; the panel controls place themselves in panelArea.
struct EditPageLayout
{
    juce::Rectangle<int> panelArea;
    juce::Rectangle<int> presetBox, storeButton, restoreButton, renameButton;
    juce::Rectangle<int> sendButton, requestButton;
    juce::Rectangle<int> incButton, decButton, incLargeButton, decLargeButton;
    juce::Rectangle<int> nameLabel, valueLabel, rawValueLabel;
    juce::Rectangle<int> resetButton, resetPageButton;
    juce::Rectangle<int> liveScreenshotToggle, autoPageToggle;
    juce::Rectangle<int> screenshotView, logoButton;
    std::array<juce::Rectangle<int>, 4> controllerSliders;
    juce::Rectangle<int> keyboard;
    bool longToggleTexts = false;
    int presetRowBottom = 0;  // first line below the preset box and its buttons
    int firstTitleTop = 0;    // line above the section title under the preset buttons

    static EditPageLayout compute (int pageWidth, int pageHeight);

    // The lowest line of the value display that still holds a readable font.
    static constexpr int smallestTextLine = 12;

    // The toggles' texts: short on pages narrower than 1020 pixels, where the long ones
    // would not fit their buttons.
    static juce::String screenshotToggleText (bool longText) { return longText ? "Screen capture" : "SC"; }
    static juce::String autoPageToggleText (bool longText) { return longText ? "Auto page change" : "APC"; }
};
