#include "PresetNameInput.h"

#include "NameCharacters.h"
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

namespace
{
// The box shows a stored name with its trailing blanks: they are the name's padding, not
// characters typed, so they never use up room for a character typed in front of them.
struct NameFilter final : juce::TextEditor::InputFilter
{
    juce::String filterNewText (juce::TextEditor& field, const juce::String& typed) override
    {
        // A pasted text keeps its words apart and its letters, less their marks.
        auto kept = NameCharacters::plain (typed);
        const auto text = field.getText();
        const auto selected = field.getHighlightedRegion();
        const auto before = text.substring (0, selected.getStart());
        const auto after = text.substring (selected.getEnd());
        while (kept.isNotEmpty() && (before + kept + after).trimEnd().length() > maxCharacters())
            kept = kept.dropLastCharacters (1);
        return kept;
    }
};
} // namespace

void restrict (juce::TextEditor& field)
{
    field.setInputFilter (new NameFilter(), true);
}
} // namespace PresetNameInput
