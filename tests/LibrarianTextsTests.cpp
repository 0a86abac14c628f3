/*
 * Tests fix the exact strings LibrarianTexts builds for the librarian page: numbered row labels,
 * button captions and destination lists per mode and scope, the refusal given when a bank cannot
 * be sent, and the messages for a reply that is missing or damaged. Every check compares the full
 * text, so a change of wording must be made here too.
 */
#include "LibrarianTexts.h"

#include <gtest/gtest.h>

TEST (LibrarianTexts, RowTextsAreNumberedFromOneWithTwoDigitsUpToNine)
{
    // Rows are zero-based and shown as index + 1 in two digits inside brackets, then a space and
    // the name as given; " " therefore yields "[01]  ". The placeholder is the bracket alone.
    const struct { int row; const char* name; const char* text; const char* placeholder; } table[] {
        { 0, " ", "[01]  ", "[01]" },
        { 8, "Pad", "[09] Pad", "[09]" },
        { 9, "Bass            ", "[10] Bass            ", "[10]" },
        { 49, "Last", "[50] Last", "[50]" },
    };
    for (auto& row : table)
    {
        EXPECT_EQ (LibrarianTexts::rowText (row.row, row.name), row.text);
        EXPECT_EQ (LibrarianTexts::placeholderRowText (row.row), row.placeholder);
    }
}

TEST (LibrarianTexts, ButtonTextsAndDestinationsByModeAndScope)
{
    using M = LibrarianMode;
    // items counts the destination entries. Single patches list Preset RAM 1 to 5; banks list
    // FLASH banks numbered from 0; single patterns list locations A to O, which is 15; a single
    // sequence has only "Current RAM".
    const struct { M mode; bool bank; const char *request, *send, *save, *load; int items; const char *first, *last; } table[] {
        { M::patches, false, "Request patch", "Send patch", "Save patch", "Load patch", 5, "Preset RAM: 1", "Preset RAM: 5" },
        { M::patches, true, "Request patches", "Send patches", "Save patches", "Load patches", 10, "FLASH bank: 0", "FLASH bank: 9" },
        { M::patterns, false, "Request pattern", "Send pattern", "Save pattern", "Load pattern", 15, "Location: A", "Location: O" },
        { M::patterns, true, "Request patterns", "Send patterns", "Save patterns", "Load patterns", 7, "FLASH bank: 0", "FLASH bank: 6" },
        { M::sequences, false, "Request sequence", "Send sequence", "Save sequence", "Load sequence", 1, "Current RAM", "Current RAM" },
        { M::sequences, true, "Request sequences", "Send sequences", "Save sequences", "Load sequences", 2, "FLASH bank: 0", "FLASH bank: 1" },
    };
    for (auto& row : table)
    {
        SCOPED_TRACE (row.request);
        const auto t = LibrarianTexts::forMode (row.mode, row.bank);
        EXPECT_EQ (t.request, row.request);
        EXPECT_EQ (t.send, row.send);
        EXPECT_EQ (t.save, row.save);
        EXPECT_EQ (t.load, row.load);
        ASSERT_EQ (t.destinations.size(), row.items);
        EXPECT_EQ (t.destinations[0], row.first);
        EXPECT_EQ (t.destinations[row.items - 1], row.last);
    }
    // Locations take letters in index order, so index 7 is H.
    EXPECT_EQ (LibrarianTexts::forMode (M::patterns, false).destinations[7], "Location: H");
    EXPECT_EQ (LibrarianTexts::slotsLabel (M::patches), "Patches to load/save");
    EXPECT_EQ (LibrarianTexts::slotsLabel (M::patterns), "Patterns to load/save");
    EXPECT_EQ (LibrarianTexts::slotsLabel (M::sequences), "Sequences to load/save");
}

TEST (LibrarianTexts, ABankRefusalNamesEverySlotInTheWayWithRunsAsRanges)
{
    using M = LibrarianMode;
    // Indexes are zero-based and shown as index + 1. Damaged slots are named before empty ones.
    // Runs of three or more become ranges, while a pair such as 5, 6 is listed as "06, 07". For
    // example, the second row groups into 1-3, 5-6, 8-11 and 49. When every slot is empty, a count
    // sentence replaces the list. With nothing damaged or empty the text is "".
    const struct { M mode; std::vector<int> damaged, empty; const char* text; } table[] {
        { M::patches, { 1 }, { 6 }, "Slot 02 holds a damaged patch: its checksum is wrong. Slot 07 is empty: a bank goes whole, "
                                    "and the patch stored in its place on the Kelvo would be erased. The bank was not sent." },
        { M::patches, {}, { 1, 2, 3, 5, 6, 8, 9, 10, 11, 49 },
          "Slots 02 to 04, 06, 07, 09 to 12, 50 are empty: a bank goes whole, and the patches stored in their places on the Kelvo "
          "would be erased. The bank was not sent." },
        { M::sequences, { 0, 1, 2 }, {}, "Slots 01 to 03 hold damaged sequences: their checksums are wrong. The bank was not sent." },
        { M::patterns, {}, { 0, 1, 2, 3, 4, 5, 6, 7 }, "All 8 pattern slots are empty. The bank was not sent." },
        { M::patterns, {}, {}, "" },
    };
    for (auto& row : table)
        EXPECT_EQ (LibrarianTexts::bankRefusal (row.mode, row.damaged, row.empty), row.text);
}

TEST (LibrarianTexts, WhatThePageSaysWhenNothingArrivesOrThereIsNothingToCopy)
{
    using M = LibrarianMode;
    // Row -1 is passed where no single slot applies, meaning banks and a single sequence; the text
    // then names the slot count or says "the slots".
    const struct { M mode; bool bank; int row; bool damaged; const char* text; } table[] {
        { M::patches, false, 4, false, "No patch arrived from the Kelvo: slot 05 is unchanged." },
        { M::patches, true, -1, false, "No patch bank arrived from the Kelvo: the 50 patch slots are unchanged." },
        { M::patterns, false, 0, false, "No pattern arrived from the Kelvo: slot 01 is unchanged." },
        { M::patterns, true, -1, false, "No pattern bank arrived from the Kelvo: the 8 pattern slots are unchanged." },
        { M::sequences, false, -1, false, "No sequence arrived from the Kelvo: the slots are unchanged." },
        { M::sequences, true, -1, false, "No sequence bank arrived from the Kelvo: the 8 sequence slots are unchanged." },
        { M::patches, false, 2, true, "The patch from the Kelvo arrived damaged: slot 03 is unchanged." },
        { M::patches, true, -1, true, "The patch bank from the Kelvo arrived damaged: the 50 patch slots are unchanged." },
        { M::sequences, false, -1, true, "The sequence from the Kelvo arrived damaged: the slots are unchanged." },
        { M::patterns, true, -1, true, "The pattern bank from the Kelvo arrived damaged: the 8 pattern slots are unchanged." },
    };
    for (auto& row : table)
        EXPECT_EQ (row.damaged ? LibrarianTexts::arrivedDamagedText (row.mode, row.bank, row.row)
                               : LibrarianTexts::nothingArrivedText (row.mode, row.bank, row.row),
                   row.text);

    // These two texts take no arguments.
    EXPECT_EQ (LibrarianTexts::nothingToCopyText(), "All 50 patch slots are empty: there is nothing to copy.");
    EXPECT_EQ (LibrarianTexts::copyWhileReceivingRefusal(), "The slots are still receiving: wait for the answer before copying into them.");
}
