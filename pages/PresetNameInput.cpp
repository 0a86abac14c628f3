#include "PresetNameInput.h"

#include "PatchRecord.h"

namespace PresetNameInput
{
int maxCharacters() noexcept
{
    return (int) recordNameLength;
}

juce::String allowedCharacters()
{
    juce::String chars;
    for (juce::juce_wchar c = 32; c <= 126; ++c)
        chars += juce::String::charToString (c);
    return chars;
}

void restrict (juce::TextEditor& field)
{
    field.setInputRestrictions (maxCharacters(), allowedCharacters());
}
} // namespace PresetNameInput
