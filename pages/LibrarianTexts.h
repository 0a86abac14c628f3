#pragma once

#include "LibrarianMode.h"

#include <JuceHeader.h>

// The librarian page's texts that depend on the row, the mode and single or bank.
namespace LibrarianTexts
{
    // "[01] name" .. "[09] name", then "[10] name" .. "[50] name" (row counts from 0).
    juce::String rowText (int row, const juce::String& name);
    // The row text without a name and without its last blank: "[01]".
    juce::String placeholderRowText (int row);

    struct ModeTexts
    {
        juce::String request, send, save, load;
        juce::StringArray destinations; // destinationCombo items, ids from 1 in this order
    };

    ModeTexts forMode (LibrarianMode mode, bool bank);

    // Caption over the load/save list.
    juce::String slotsLabel (LibrarianMode mode);

    // factoryBankCombo items, ids 1 to 4, each loading the factory bank of its index.
    juce::StringArray factoryBankItems();
}
