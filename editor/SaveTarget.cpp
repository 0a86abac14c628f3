/*
 * Works out the file a save dialog's answer should write to, and the overwrite question to ask
 * about it.
 */
#include "SaveTarget.h"

namespace SaveTarget
{
juce::String fileNameWithExtension (const juce::String& typed, const juce::String& extension)
{
    if (typed.endsWithIgnoreCase (extension))
        return typed;
    // "Pads v1.2" becomes "Pads v1.2.bpatch" and "song." becomes "song.bpatch".
    return (typed.endsWithChar ('.') ? typed.dropLastCharacters (1) : typed) + extension;
}

juce::File withExtension (const juce::File& chosen, const juce::String& extension)
{
    // An empty File is passed back unchanged.
    if (chosen == juce::File())
        return chosen;
    return chosen.getSiblingFile (fileNameWithExtension (chosen.getFileName(), extension));
}

bool needsReplaceQuestion (const juce::File& chosen, const juce::File& target)
{
    // The question is needed only when the name changed and the file exists.
    return target != chosen && target.exists();
}

juce::String replaceQuestion (const juce::File& target)
{
    return "\"" + target.getFileName() + "\" already exists. Replace it?";
}
}
