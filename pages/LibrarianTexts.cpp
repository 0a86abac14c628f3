#include "LibrarianTexts.h"

namespace LibrarianTexts
{
juce::String placeholderRowText (int row)
{
    const int n = row + 1;
    return (n < 10 ? "[0" : "[") + juce::String (n) + "]";
}

juce::String rowText (int row, const juce::String& name)
{
    return placeholderRowText (row) + " " + name;
}

namespace
{
juce::StringArray numbered (const juce::String& prefix, int first, int last)
{
    juce::StringArray items;
    for (int n = first; n <= last; ++n)
        items.add (prefix + juce::String (n));
    return items;
}
} // namespace

ModeTexts forMode (LibrarianMode mode, bool bank)
{
    const char* word = mode == LibrarianMode::patterns ? "pattern"
                     : mode == LibrarianMode::sequences ? "sequence"
                                                         : "patch";
    const juce::String kind = juce::String (word) + (bank ? (mode == LibrarianMode::patches ? "es" : "s") : "");

    ModeTexts t { "Request " + kind, "Send " + kind, "Save " + kind, "Load " + kind, {} };

    switch (mode)
    {
        case LibrarianMode::patches:
            t.destinations = bank ? numbered ("FLASH bank: ", 0, 9) : numbered ("Preset RAM: ", 1, 5);
            break;
        case LibrarianMode::patterns:
            if (bank)
                t.destinations = numbered ("FLASH bank: ", 0, 6);
            else
                for (char letter = 'A'; letter <= 'O'; ++letter)
                    t.destinations.add ("Location: " + juce::String::charToString ((juce::juce_wchar) letter));
            break;
        case LibrarianMode::sequences:
            t.destinations = bank ? numbered ("FLASH bank: ", 0, 1) : juce::StringArray { "Current RAM" };
            break;
    }
    return t;
}

juce::String slotsLabel (LibrarianMode mode)
{
    switch (mode)
    {
        case LibrarianMode::patterns:  return "Patterns to load/save";
        case LibrarianMode::sequences: return "Sequences to load/save";
        case LibrarianMode::patches:   break;
    }
    return "Patches to load/save";
}

juce::StringArray factoryBankItems()
{
    return { "Factory bank 0 by Kelvo Electronics", "Factory bank 1 by Kelvo Electronics",
             "Factory bank 2 by SOLEN WAVE", "Factory bank 3 by SOLEN WAVE" };
}
} // namespace LibrarianTexts
