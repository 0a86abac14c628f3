#pragma once

#include <JuceHeader.h>

// What of a text typed or pasted into a name field a record's name can keep, as close to the
// text as those characters allow: a line break or a tab becomes a blank (so the words of a
// pasted text stay apart), a letter with a mark becomes its plain letter ("ä" a, "ß" ss, "Ø"
// O), and only then is anything else dropped. The length is not limited here.
namespace NameCharacters
{
    juce::String plain (const juce::String& typed);
}
