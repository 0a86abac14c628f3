#pragma once

#include <JuceHeader.h>

// What a field for a record's name lets the user type: no more than the name holds (16
// characters) and only the characters it keeps (printable ASCII). Anything else would be cut
// off or stored as spaces, so the name stored would not be the name typed.
namespace PresetNameInput
{
    int maxCharacters() noexcept;
    juce::String allowedCharacters();

    // Typing and pasting into the field are held to the two rules above (blanks at the end of
    // the text count as the name's padding), after a text's line breaks and marked letters are
    // made plain (NameCharacters); text the program sets itself is not filtered.
    void restrict (juce::TextEditor& field);
}
