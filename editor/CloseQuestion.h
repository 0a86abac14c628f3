#pragma once

#include <JuceHeader.h>

// What the Standalone asks before it quits: a transfer with the synthesizer that quitting
// would cut off, and received backups that quitting would throw away.
namespace CloseQuestion
{
    // unsavedBackups names what is kept and unsaved ("bulk data", "setup data", both or
    // none). Empty when there is nothing to ask.
    juce::String textFor (bool transferRunning, const juce::StringArray& unsavedBackups);
}
