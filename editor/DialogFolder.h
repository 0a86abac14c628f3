#pragma once

#include <JuceHeader.h>

// Where the pages' file dialogs open.
namespace DialogFolder
{
    // The folder of the last file used (or that folder itself when the path names one). With
    // nothing used yet, a path that isn't absolute (an edited host state) or a folder that is
    // gone, the user's home folder: never the file-system root or whatever folder the host
    // happens to run in, where the browser would offer system files.
    juce::File startFor (const juce::String& lastPath);
}
