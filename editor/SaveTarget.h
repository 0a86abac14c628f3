#pragma once

#include <JuceHeader.h>

// The file a save dialog's answer names. The dialog's file pattern does not bind a typed
// name, and the load dialog of a kind lists only files with its extension: a name saved as
// typed ("Pads v1.2", "mybank.txt") would never be offered for loading again.
namespace SaveTarget
{
    // The typed file name with the kind's extension (".bpatch") added, unless it already ends
    // with it in any letter case. A dot left at the end is not doubled.
    juce::String fileNameWithExtension (const juce::String& typed, const juce::String& extension);

    // The chosen file, named by fileNameWithExtension.
    juce::File withExtension (const juce::File& chosen, const juce::String& extension);

    // The dialog asked before overwriting the name as typed, not the name with its extension
    // added: that one is asked about here.
    bool needsReplaceQuestion (const juce::File& chosen, const juce::File& target);
    juce::String replaceQuestion (const juce::File& target);
}
