#include "SaveTarget.h"

namespace SaveTarget
{
juce::File withExtension (const juce::File& chosen, const juce::String& extension)
{
    if (chosen == juce::File() || chosen.getFileExtension().isNotEmpty())
        return chosen;
    return chosen.getSiblingFile (chosen.getFileName() + extension);
}

bool needsReplaceQuestion (const juce::File& chosen, const juce::File& target)
{
    return target != chosen && target.exists();
}

juce::String replaceQuestion (const juce::File& target)
{
    return "\"" + target.getFileName() + "\" already exists. Replace it?";
}
}
