#pragma once

#include <JuceHeader.h>

// The file a save dialog's answer names. The dialog's file pattern does not bind a typed
// name, and a name without an extension would be saved without one, where the load dialog
// of its kind never lists it.
namespace SaveTarget
{
    // The chosen file with the extension (".bpatch") added when its name has none.
    juce::File withExtension (const juce::File& chosen, const juce::String& extension);

    // The dialog asked before overwriting the name as typed, not the name with its extension
    // added: that one is asked about here.
    bool needsReplaceQuestion (const juce::File& chosen, const juce::File& target);
    juce::String replaceQuestion (const juce::File& target);
}
