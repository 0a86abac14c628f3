/*
 * Tests pin LibrarianSlots, which holds a bank of fixed-size record slots for each RecordKind. It
 * sorts each slot as empty, intact or damaged, and it renames, clears, loads factory patch banks
 * and stores whole banks. It also tracks which slots were edited since they were last filled or
 * saved. Records come from makeRecord, and copyOf copies a slot out so tests can check byte for
 * byte what store and rename leave unchanged.
 */
#include "FactoryBank.h"
#include "LibrarianSlots.h"
#include "PatchRecord.h"
#include "RecordCrc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
constexpr RecordKind allKinds[] { RecordKind::patch, RecordKind::pattern, RecordKind::sequence };

// The name is written before the header is stamped, so the stamped header matches the finished
// record; changing any byte afterwards lets a test build a record that does not match its header.
std::vector<uint8_t> makeRecord (RecordKind kind, const char* name, uint8_t fill)
{
    std::vector<uint8_t> r (recordSize (kind), fill);
    setPatchName (name, r.data());
    stampRecordHeader (kind, r.data());
    return r;
}

bool allZero (const uint8_t* p, size_t n)
{
    return std::all_of (p, p + n, [] (uint8_t b) { return b == 0; });
}

// Copies exactly the kind's record size from the slot so it can be compared with a built record.
std::vector<uint8_t> copyOf (const LibrarianSlots& s, RecordKind kind, int index)
{
    const auto* p = s.slot (kind, index);
    return { p, p + recordSize (kind) };
}
} // namespace

TEST (LibrarianSlots, StartEmptyWithBlankNamesAndKindSizes)
{
    LibrarianSlots s;
    // Bank sizes follow from the table: 50 x 4096 = 204800, 8 x 2048 = 16384 and 8 x 53248 =
    // 425984 bytes.
    const struct { RecordKind kind; int count; size_t size; } table[] {
        { RecordKind::patch, 50, 4096 }, { RecordKind::pattern, 8, 2048 }, { RecordKind::sequence, 8, 53248 } };

    for (auto& row : table)
    {
        EXPECT_EQ (LibrarianSlots::slotCount (row.kind), row.count);
        EXPECT_EQ (LibrarianSlots::bankSize (row.kind), (size_t) row.count * row.size);
        EXPECT_TRUE (allZero (s.bank (row.kind), LibrarianSlots::bankSize (row.kind)));
        // A slot of zeros shows the single-space name.
        for (int i = 0; i < row.count; ++i)
            EXPECT_EQ (s.rowName (row.kind, i), " ");
    }
}

TEST (LibrarianSlots, OnlyAllZeroIsEmptyAndAnythingButAnIntactRecordIsKeptAsDamaged)
{
    for (auto kind : allKinds)
    {
        SCOPED_TRACE ((int) kind);
        // The foreign record is stamped as another kind, then padded with 0x55 to this kind's
        // size, so its length fits but its header does not.
        const auto other = kind == RecordKind::patch ? RecordKind::pattern : RecordKind::patch;
        auto foreign = makeRecord (other, "Foreign", 0x55);
        foreign.resize (recordSize (kind), 0x55);
        auto badMagic = makeRecord (kind, "First byte", 0x21);
        // Flipping the lowest bit of byte 0 damages only the first header byte.
        badMagic[0] ^= 0x01;
        auto badBody = makeRecord (kind, "Damaged", 0x21);
        // Byte 100 lies past the 8-byte header, so only the body changes.
        badBody[100] ^= 0xFF;
        auto zeroHeader = makeRecord (kind, "Zero header", 0x21);
        // Zeroing only the 8 header bytes leaves a non-zero body, which shows that a zero header
        // alone does not make a slot empty.
        std::fill_n (zeroHeader.begin(), 8, (uint8_t) 0);

        using State = LibrarianSlots::State;
        const struct { const char* what; std::vector<uint8_t> record; State state; const char* name; } table[] {
            { "zeros", std::vector<uint8_t> (recordSize (kind), 0), State::empty, " " },
            { "intact", makeRecord (kind, "Intact", 0x33), State::intact, "Intact          " },
            { "another kind's record", foreign, State::damaged, "Foreign         " },
            { "first byte damaged", badMagic, State::damaged, "First byte      " },
            { "body damaged", badBody, State::damaged, "Damaged         " },
            { "header of zeros, a body", zeroHeader, State::damaged, "Zero header     " },
        };
        for (auto& row : table)
        {
            SCOPED_TRACE (row.what);
            LibrarianSlots s;
            // stateOf is static and sorts the raw bytes without storing them.
            EXPECT_EQ (LibrarianSlots::stateOf (kind, row.record.data()), row.state);
            s.store (kind, 2, row.record.data());
            EXPECT_EQ (s.rowName (kind, 2), row.name);
            EXPECT_EQ (s.isDamaged (kind, 2), row.state == State::damaged);
            // A damaged slot still counts as holding something.
            EXPECT_EQ (s.holdsAnything (kind), row.state != State::empty);
            // Whatever it is, it is kept as it is.
            EXPECT_EQ (copyOf (s, kind, 2), row.record);
        }
    }
}

TEST (LibrarianSlots, RenameStampsOnlyARealChangeOfAnIntactRecord)
{
    for (auto kind : allKinds)
    {
        SCOPED_TRACE ((int) kind);
        LibrarianSlots s;
        const auto intact = makeRecord (kind, "Bass", 0x10);
        auto damaged = makeRecord (kind, "Lead", 0x20);
        damaged[200] ^= 0x01;
        s.store (kind, 0, intact.data());
        s.store (kind, 1, damaged.data());

        // Showing a slot's own name again is no change: not a byte moves.
        EXPECT_FALSE (s.rename (kind, 0, "Bass"));
        EXPECT_EQ (copyOf (s, kind, 0), intact);
        EXPECT_FALSE (s.rename (kind, 1, "Lead            "));
        EXPECT_EQ (copyOf (s, kind, 1), damaged);

        // A real rename of an intact record keeps it valid; longer names keep 16 characters.
        EXPECT_TRUE (s.rename (kind, 0, "A name longer than sixteen"));
        EXPECT_EQ (readPatchName (s.slot (kind, 0)), "A name longer th");
        EXPECT_TRUE (isValidRecord (kind, s.slot (kind, 0), recordSize (kind)));

        // A damaged record takes the name and stays recognisably damaged.
        EXPECT_TRUE (s.rename (kind, 1, "Renamed"));
        EXPECT_EQ (readPatchName (s.slot (kind, 1)), "Renamed         ");
        EXPECT_FALSE (isValidRecord (kind, s.slot (kind, 1), recordSize (kind)));
        // The 32-bit header word at offset 4 keeps the damaged record's value, so the rename does
        // not make a damaged record pass the check.
        EXPECT_EQ (readU32At (s.slot (kind, 1), 4), readU32At (damaged.data(), 4));

        // An empty slot has nothing to rename.
        EXPECT_FALSE (s.rename (kind, 2, "Ghost"));
        EXPECT_TRUE (allZero (s.slot (kind, 2), recordSize (kind)));
    }
}

TEST (LibrarianSlots, ClearingOneKindLeavesTheOthers)
{
    for (auto cleared : allKinds)
    {
        SCOPED_TRACE ((int) cleared);
        LibrarianSlots s;
        for (auto kind : allKinds)
            for (int i = 0; i < LibrarianSlots::slotCount (kind); ++i)
                s.store (kind, i, makeRecord (kind, "Kept", (uint8_t) i).data());

        s.clear (cleared);
        for (auto kind : allKinds)
        {
            const bool empty = allZero (s.bank (kind), LibrarianSlots::bankSize (kind));
            // Only the cleared kind ends up as all zeros.
            EXPECT_EQ (empty, kind == cleared);
        }
    }
}

TEST (LibrarianSlots, FactoryBanksFillThePatchSlots)
{
    // Indexes 0 to 3 load that bank; 4 and -1 load bank 0, and the call still returns true.
    const struct { int asked, loaded; } table[] { { 2, 2 }, { 1, 1 }, { 3, 3 }, { 0, 0 }, { 4, 0 }, { -1, 0 } };
    for (auto& row : table)
    {
        SCOPED_TRACE (row.asked);
        LibrarianSlots s;
        s.store (RecordKind::pattern, 0, makeRecord (RecordKind::pattern, "Stays", 1).data());
        ASSERT_TRUE (s.loadFactoryBank (row.asked));
        EXPECT_EQ (std::memcmp (s.bank (RecordKind::patch), FactoryBank::getBank (row.loaded), FactoryBank::bankSize), 0);
        // A factory bank replaces only the patch bank; the pattern slot keeps its name.
        EXPECT_EQ (readPatchName (s.slot (RecordKind::pattern, 0)), "Stays           ");
    }
}

TEST (LibrarianSlots, BankStoreFillsEverySlotInOrder)
{
    for (auto kind : allKinds)
    {
        SCOPED_TRACE ((int) kind);
        std::vector<uint8_t> image;
        for (int i = 0; i < LibrarianSlots::slotCount (kind); ++i)
        {
            // The fill is i + 1 so that no record is all zeros.
            const auto r = makeRecord (kind, ("Slot " + std::to_string (i)).c_str(), (uint8_t) (i + 1));
            image.insert (image.end(), r.begin(), r.end());
        }
        LibrarianSlots s;
        s.storeBank (kind, image.data());
        EXPECT_EQ (std::memcmp (s.bank (kind), image.data(), image.size()), 0);
        const int last = LibrarianSlots::slotCount (kind) - 1;
        // Names are padded to 16: "Slot 7" (6 characters) takes 10 spaces and "Slot 49" (7
        // characters) takes 9.
        EXPECT_EQ (s.rowName (kind, last), "Slot " + std::to_string (last) + std::string (last < 10 ? 10 : 9, ' '));
    }
}

// What would be lost with the page: edits made since a slot was last filled from outside or
// saved to a file, and only those.
TEST (LibrarianSlots, EditsAreWhatChangedSinceTheSlotsWereFilledOrSaved)
{
    using Step = std::function<void (LibrarianSlots&)>;
    // Wraps a rename as a Step so every case is a plain list of steps; the returned bool is
    // ignored.
    const auto rename = [] (RecordKind kind, int i, const char* name) { return Step ([=] (LibrarianSlots& s) { s.rename (kind, i, name); }); };
    const auto patch = RecordKind::patch, pattern = RecordKind::pattern;
    // A record with a different name, stored over a renamed slot to show that a new fill drops the
    // mark.
    const auto fresh = makeRecord (patch, "Fresh", 9);

    struct Case { const char* what; std::vector<Step> steps; std::vector<int> patches, patterns; };
    // A real rename or markEdited puts a slot on the list. Storing, markSaved for one slot or the
    // whole kind, a factory bank and clear all take it off. Marks are kept per kind.
    const Case cases[] = {
        { "filled and left", {}, {}, {} },
        { "renamed", { rename (patch, 2, "My Slot Name") }, { 2 }, {} },
        { "renamed to the name it had", { rename (patch, 2, "Slot 2") }, {}, {} },
        { "a preset copied in", { [] (LibrarianSlots& s) { s.markEdited (RecordKind::patch, 4); } }, { 4 }, {} },
        { "an empty preset copied in", { [] (LibrarianSlots& s) { s.store (RecordKind::patch, 4, std::vector<uint8_t> (4096).data());
                                                                   // The slot is zeroed before it is marked, and an
                                                                   // empty slot is never listed.
                                                                   s.markEdited (RecordKind::patch, 4); } }, {}, {} },
        { "renamed, then that slot received", { rename (patch, 2, "Mine"), [&] (LibrarianSlots& s) { s.store (RecordKind::patch, 2, fresh.data()); } }, {}, {} },
        { "two renamed, one saved alone", { rename (patch, 2, "Mine"), rename (patch, 5, "Also"),
                                            [] (LibrarianSlots& s) { s.markSaved (RecordKind::patch, 2); } }, { 5 }, {} },
        { "renamed, then the bank saved", { rename (patch, 2, "Mine"), [] (LibrarianSlots& s) { s.markSaved (RecordKind::patch); } }, {}, {} },
        { "renamed, then a factory bank", { rename (patch, 2, "Mine"), [] (LibrarianSlots& s) { s.loadFactoryBank (1); } }, {}, {} },
        { "renamed, then cleared", { rename (patch, 2, "Mine"), [] (LibrarianSlots& s) { s.clear (RecordKind::patch); } }, {}, {} },
        { "a pattern renamed, the patches saved", { rename (pattern, 1, "Groove"), [] (LibrarianSlots& s) { s.markSaved (RecordKind::patch); } },
          {}, { 1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LibrarianSlots s;
        for (auto kind : allKinds)
        {
            std::vector<uint8_t> image;
            for (int i = 0; i < LibrarianSlots::slotCount (kind); ++i)
            {
                const auto r = makeRecord (kind, ("Slot " + std::to_string (i)).c_str(), (uint8_t) (i + 1));
                image.insert (image.end(), r.begin(), r.end());
            }
            // Every slot is filled through storeBank first, so each case starts with no edits.
            s.storeBank (kind, image.data());
        }
        for (const auto& step : c.steps)
            step (s);
        EXPECT_EQ (s.editedSlots (patch), c.patches);
        EXPECT_EQ (s.editedSlots (pattern), c.patterns);
        // No case touches sequences, so their list must stay empty.
        EXPECT_TRUE (s.editedSlots (RecordKind::sequence).empty());
    }
}
