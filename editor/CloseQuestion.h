#pragma once

#include <JuceHeader.h>

// What the Standalone asks before it quits or resets: a transfer with the synthesizer that
// would be cut off, received backups that would be thrown away, and (for a reset) presets of
// the user's that the factory bank would replace.
namespace CloseQuestion
{
    // unsavedBackups names what is kept and unsaved ("bulk data", "setup data", both or
    // none). Empty when there is nothing to ask.
    juce::String textFor (bool transferRunning, const juce::StringArray& unsavedBackups);

    // A reset always asks: it puts the settings back to their defaults whatever else it loses.
    // presetsDiffer: a stored preset or an edit of one differs from the factory bank.
    juce::String resetTextFor (bool presetsDiffer, bool transferRunning, const juce::StringArray& unsavedBackups);

    // Loading a saved state over presets of the user's own; empty when they are the factory
    // bank's (loading a state is meant to replace the settings).
    juce::String loadStateTextFor (bool presetsDiffer);
}
