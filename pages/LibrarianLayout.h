#pragma once

#include <JuceHeader.h>

// Where the librarian page's widgets go for a page of the given size. Everything is derived
// from the page's bounds: a 10-pixel margin, a left half of buttons in quarter-width columns
// and two lists side by side in the right half.
struct LibrarianLayout
{
    juce::Rectangle<int> modeButtons[3];
    juce::Rectangle<int> singleButton, bankButton;
    juce::Rectangle<int> loadButton, saveButton;
    juce::Rectangle<int> nameEditor, factoryBankCombo;
    juce::Rectangle<int> requestButton, sendButton;
    juce::Rectangle<int> destinationCombo;
    juce::Rectangle<int> clearSlotsButton;
    juce::Rectangle<int> statusLine; // where the last save went, or that a request went unanswered
    juce::Rectangle<int> slotsLabel, loadSaveList;
    juce::Rectangle<int> presetsLabel, presetsList;
    juce::Rectangle<int> copyToPresetsButton, copyToSlotsButton;
    int listRowHeight = 20;

    // patchMode: the presets list and the copy buttons share the right half.
    static LibrarianLayout compute (int width, int height, bool patchMode);
};
