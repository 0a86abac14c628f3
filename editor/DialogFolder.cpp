/*
 * Picks the start folder for file dialogs from the last path used, falling back to the home
 * folder.
 */
#include "DialogFolder.h"

namespace DialogFolder
{
juce::File startFor (const juce::String& lastPath)
{
    if (juce::File::isAbsolutePath (lastPath))
    {
        const juce::File last (lastPath);
        if (last.isDirectory())
            return last;
        // A parent equal to the path itself is refused, leaving the home folder.
        if (const auto folder = last.getParentDirectory(); folder.isDirectory() && folder != last)
            return folder;
    }
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}
}
