#pragma once

#include <JuceHeader.h>

// What the Standalone asks before it quits or resets: a transfer with the synthesizer that
// would be cut off, work of the user's that would be thrown away, and (for a reset) presets of
// the user's that the factory bank would replace.
namespace CloseQuestion
{
    // What quitting would throw away: received backups kept unsaved ("bulk data", "setup
    // data") and librarian slots edited since they were filled or saved, one entry per kind
    // ("patch slots 03, 12"), editedSlotCount slots in all.
    struct Unsaved
    {
        juce::StringArray backups;
        juce::StringArray editedSlots;
        int editedSlotCount = 0;

        bool isEmpty() const noexcept { return backups.isEmpty() && editedSlots.isEmpty(); }
    };

    // Empty when there is nothing to ask.
    juce::String textFor (bool transferRunning, const Unsaved& unsaved);

    // A reset always asks: it puts the settings back to their defaults whatever else it loses.
    // presetsDiffer: a stored preset or an edit of one differs from the factory bank.
    juce::String resetTextFor (bool presetsDiffer, bool transferRunning, const Unsaved& unsaved);

    // Loading a saved state over presets of the user's own; empty when they are the factory
    // bank's (loading a state is meant to replace the settings).
    juce::String loadStateTextFor (bool presetsDiffer);
}
