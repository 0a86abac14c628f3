#include "PatchRecord.h"
#include "PresetNameInput.h"

#include <gtest/gtest.h>

// A name field lets through exactly what a record's name keeps: a character it allows comes
// back from the record as typed, any other would come back as a blank, and a name as long as
// the field allows is kept whole while one character more is not.
TEST (PresetNameInput, TheFieldAllowsExactlyWhatTheNameKeeps)
{
    const auto allowed = PresetNameInput::allowedCharacters();
    std::vector<juce::juce_wchar> characters;
    for (juce::juce_wchar c = 1; c < 0x250; ++c)
        characters.push_back (c);
    for (juce::juce_wchar c : { 0x20AC, 0x2014, 0x3042, 0x1F3B9 }) // euro sign, dash, kana, emoji
        characters.push_back (c);

    for (auto c : characters)
    {
        const auto typed = juce::String::charToString (c);
        std::vector<uint8_t> record (4096, 0);
        setPatchName (typed.toStdString(), record.data());
        const bool kept = juce::String (readPatchName (record.data())) == typed.paddedRight (' ', 16);
        EXPECT_EQ (allowed.containsChar (c), kept) << "U+" << juce::String::toHexString ((int) c);
    }

    const int n = PresetNameInput::maxCharacters();
    for (int length : { n, n + 1 })
    {
        const juce::String name = juce::String::repeatedString ("x", length);
        std::vector<uint8_t> record (4096, 0);
        setPatchName (name.toStdString(), record.data());
        EXPECT_EQ (juce::String (readPatchName (record.data())) == name, length == n) << length;
    }
}
