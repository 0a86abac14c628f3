/*
 * Builds the librarian page's sentences from a mode, a single-or-bank choice and zero-based rows.
 * Row numbers go through placeholderRowText, so a slot reads the same in a list row, a refusal and
 * a question, and numbersOf collapses runs of rows into ranges. The slot counts 50 and 8 are
 * written into the texts directly and must stay in step with LibrarianSlots' counts. Refusals and
 * questions are assembled from small helpers such as damagedReason, emptyReason and
 * unchangedSlots, so wording for one case is shared by several messages.
 */
#include "LibrarianTexts.h"

namespace LibrarianTexts
{
juce::String placeholderRowText (int row)
{
    // Rows count from 0 and show from 1, zero-padded below 10: row 0 gives "[01]", row 9 gives
    // "[10]", and from row 99 the number simply grows to three digits.
    const int n = row + 1;
    return (n < 10 ? "[0" : "[") + juce::String (n) + "]";
}

juce::String rowText (int row, const juce::String& name, bool damaged)
{
    return placeholderRowText (row) + (damaged ? " (damaged) " : " ") + name;
}

namespace
{
juce::StringArray numbered (const juce::String& prefix, int first, int last)
{
    juce::StringArray items;
    // Both ends are included: 0 to 9 gives ten items.
    for (int n = first; n <= last; ++n)
        items.add (prefix + juce::String (n));
    return items;
}

const char* kindWord (LibrarianMode mode) noexcept
{
    return mode == LibrarianMode::patterns ? "pattern"
         : mode == LibrarianMode::sequences ? "sequence"
                                             : "patch";
}
} // namespace

ModeTexts forMode (LibrarianMode mode, bool bank)
{
    const char* word = kindWord (mode);
    // Only bank mode pluralises, and only patch takes "es": "patch", "patches", "patterns",
    // "sequences".
    const juce::String kind = juce::String (word) + (bank ? (mode == LibrarianMode::patches ? "es" : "s") : "");

    // The destinations start empty and are filled per mode below; the labels read like "Request
    // patches" or "Send pattern".
    ModeTexts t { "Request " + kind, "Send " + kind, "Save " + kind, "Load " + kind, {} };

    switch (mode)
    {
        case LibrarianMode::patches:
            // Items go in id order, so index 0 is "Preset RAM: 1" in single mode but "FLASH bank:
            // 0" in bank mode.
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
            // A single sequence has only one place to go.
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
    // Each item's index equals the factory bank number it names, from 0 to 3.
    return { "Factory bank 0 by Kelvo Electronics", "Factory bank 1 by Kelvo Electronics",
             "Factory bank 2 by SOLEN WAVE", "Factory bank 3 by SOLEN WAVE" };
}

juce::String clearSlotsQuestion (LibrarianMode mode)
{
    const int slots = mode == LibrarianMode::patches ? 50 : 8;
    return "Clear all " + juce::String (slots) + " " + kindWord (mode) + " slots? What they hold is lost.";
}

juce::String copyAllToPresetsQuestion()
{
    return "Copy all 50 patch slots over the 50 plugin presets? The presets they replace are lost.";
}

juce::String copyAllToSlotsQuestion()
{
    return "Copy all 50 plugin presets over the 50 patch slots? What the slots hold is lost.";
}

namespace
{
const char* pluralWord (LibrarianMode mode) noexcept
{
    return mode == LibrarianMode::patterns ? "patterns"
         : mode == LibrarianMode::sequences ? "sequences"
                                             : "patches";
}

// Must match LibrarianSlots::patchSlotCount and the pattern and sequence slot counts; the other
// texts that write 50 or 8 directly must change with them.
int slotCountOf (LibrarianMode mode) noexcept
{
    return mode == LibrarianMode::patches ? 50 : 8;
}

// Three or more slots in a row read as a range: a nearly empty bank would otherwise be named
// slot by slot in a list of fifty numbers.
juce::String numbersOf (const std::vector<int>& rows)
{
    // A row's bare number: "[05]" becomes "05".
    auto number = [] (int row) { return placeholderRowText (row).removeCharacters ("[]"); };
    juce::StringArray numbers;
    for (size_t i = 0; i < rows.size();)
    {
        size_t end = i + 1;
        // Extends the run while each row is one above the previous, so only ascending consecutive
        // rows merge.
        while (end < rows.size() && rows[end] == rows[end - 1] + 1)
            ++end;
        // Runs of three or more become a range; a shorter run emits only its first row and
        // scanning resumes from the next, so rows {0, 1, 2, 5, 6} give "01 to 03, 06, 07".
        if (end - i >= 3)
        {
            numbers.add (number (rows[i]) + " to " + number (rows[end - 1]));
            i = end;
        }
        else
        {
            numbers.add (number (rows[i]));
            ++i;
        }
    }
    return numbers.joinIntoString (", ");
}

juce::String quoted (const juce::String& name)
{
    return "\"" + name + "\"";
}
} // namespace

juce::String bankSendQuestion (LibrarianMode mode, const juce::String& destination)
{
    const auto kind = juce::String (pluralWord (mode));
    return "Send " + kind + " to " + destination + "? The " + juce::String (slotCountOf (mode)) + " " + kind
         + " stored there on the Kelvo are replaced and lost.";
}

namespace
{
juce::String damagedReason (LibrarianMode mode, const std::vector<int>& rows)
{
    const juce::String word = kindWord (mode);
    // Verb and noun follow the count: rows {3} read "Slot 04 holds a damaged patch", rows {3, 4}
    // read "Slots 04, 05 hold damaged patches".
    return rows.size() == 1
        ? "Slot " + numbersOf (rows) + " holds a damaged " + word + ": its checksum is wrong."
        : "Slots " + numbersOf (rows) + " hold damaged " + pluralWord (mode) + ": their checksums are wrong.";
}

juce::String emptyReason (LibrarianMode mode, const std::vector<int>& rows)
{
    const int all = slotCountOf (mode);
    // A list covering every slot of the kind is named as a whole rather than as a range.
    if ((int) rows.size() >= all)
        return "All " + juce::String (all) + " " + kindWord (mode) + " slots are empty.";

    const bool one = rows.size() == 1;
    return (one ? "Slot " : "Slots ") + numbersOf (rows) + (one ? " is" : " are")
         + " empty: a bank goes whole, and the " + (one ? kindWord (mode) : pluralWord (mode))
         + (one ? " stored in its place" : " stored in their places") + " on the Kelvo would be erased.";
}
} // namespace

juce::String bankRefusal (LibrarianMode mode, const std::vector<int>& damaged, const std::vector<int>& empty)
{
    juce::StringArray reasons;
    // Damaged reasons come before empty ones, and the closing sentence is added only when there is
    // at least one reason, so an empty result means nothing blocked the send.
    if (! damaged.empty())
        reasons.add (damagedReason (mode, damaged));
    if (! empty.empty())
        reasons.add (emptyReason (mode, empty));
    if (reasons.isEmpty())
        return {};
    reasons.add ("The bank was not sent.");
    return reasons.joinIntoString (" ");
}

juce::String stillReceivingRefusal()
{
    return "The slots are still receiving: wait for the answer before sending from them.";
}

juce::String copyWhileReceivingRefusal()
{
    return "The slots are still receiving: wait for the answer before copying into them.";
}

juce::String renameWhileReceivingRefusal()
{
    return "The slots are still receiving: wait for the answer before renaming them.";
}

juce::String nothingToCopyText()
{
    return "All 50 patch slots are empty: there is nothing to copy.";
}

namespace
{
// "patch" or "patch bank", and what stayed as it was: the bank's slots, the row, or the slots.
juce::String askedFor (LibrarianMode mode, bool bank)
{
    return juce::String (kindWord (mode)) + (bank ? " bank" : "");
}

juce::String unchangedSlots (LibrarianMode mode, bool bank, int row)
{
    // A bank names its slot count, a negative row means no particular slot, and otherwise the one
    // row is named.
    if (bank)
        return "the " + juce::String (slotCountOf (mode)) + " " + kindWord (mode) + " slots are unchanged.";
    if (row < 0)
        return "the slots are unchanged.";
    return "slot " + numbersOf ({ row }) + " is unchanged.";
}
} // namespace

juce::String nothingArrivedText (LibrarianMode mode, bool bank, int row)
{
    return "No " + askedFor (mode, bank) + " arrived from the Kelvo: " + unchangedSlots (mode, bank, row);
}

juce::String arrivedDamagedText (LibrarianMode mode, bool bank, int row)
{
    return "The " + askedFor (mode, bank) + " from the Kelvo arrived damaged: " + unchangedSlots (mode, bank, row);
}

juce::String emptySlotRefusal (LibrarianMode mode, int row)
{
    return "Slot " + numbersOf ({ row }) + " is empty: there is no " + kindWord (mode) + " to send.";
}

juce::String noValidRecordText (const juce::String& fileName, LibrarianMode mode)
{
    return quoted (fileName) + " holds no valid " + kindWord (mode) + ". Nothing was loaded.";
}

juce::String loadOverQuestion (const juce::String& fileName, LibrarianMode mode, bool bank, int row)
{
    if (bank)
        return "Load " + quoted (fileName) + " over the " + juce::String (slotCountOf (mode)) + " " + kindWord (mode)
             + " slots? What they hold is lost.";
    return "Load " + quoted (fileName) + " over slot " + numbersOf ({ row }) + "? What it holds is lost.";
}

juce::String factoryBankQuestion (int bank)
{
    return "Load factory bank " + juce::String (bank) + " over the 50 patch slots? What they hold is lost.";
}

juce::String requestOverEditsQuestion (LibrarianMode mode, bool bank, int row, const std::vector<int>& edited)
{
    // For a patch bank with rows {0, 1} edited this yields "Request patches over the 50 patch
    // slots? What they hold is lost, and the edited patch slots 01, 02 are not saved."
    const auto over = bank ? "over the " + juce::String (slotCountOf (mode)) + " " + kindWord (mode) + " slots? What they hold"
                           : "over slot " + numbersOf ({ row }) + "? What it holds";
    return forMode (mode, bank).request + " " + over + " is lost, and the edited " + slotsNamed (mode, edited)
         + (edited.size() == 1 ? " is" : " are") + " not saved.";
}

juce::String damagedLoadedText (const juce::String& fileName, const std::vector<int>& rows)
{
    const bool one = rows.size() == 1;
    // Singular and plural change every verb and pronoun, so both wordings are kept side by side.
    return (one ? "Slot " : "Slots ") + numbersOf (rows) + " of " + quoted (fileName)
         + (one ? " is damaged: it is marked (damaged) and is" : " are damaged: they are marked (damaged) and are")
         + " neither sent nor copied.";
}

juce::String damagedRefusal (LibrarianMode mode, const std::vector<int>& rows, const juce::String& consequence)
{
    return damagedReason (mode, rows) + " " + consequence;
}

juce::String slotsNamed (LibrarianMode mode, const std::vector<int>& rows)
{
    return juce::String (kindWord (mode)) + (rows.size() == 1 ? " slot " : " slots ") + numbersOf (rows);
}
} // namespace LibrarianTexts
