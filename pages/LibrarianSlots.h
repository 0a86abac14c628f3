#pragma once

#include "PatchRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The librarian's own working copies: 50 patch slots, 8 pattern slots and 8 sequence slots,
// all empty (zero) at the start. Each kind's slots lie back to back, so a bank is one image.
//
// A slot is empty when every byte is zero, intact when its kind's magic and checksum are
// right, and damaged otherwise. A damaged slot is kept as it is (it may be all that is left
// of a record), shown as damaged, and never copied or sent; the stored checksum is never
// repaired here except by a real rename of a record that was intact before it.
class LibrarianSlots
{
public:
    static constexpr int patchSlotCount = 50;
    static constexpr int patternSlotCount = 8;
    static constexpr int sequenceSlotCount = 8;

    LibrarianSlots();

    static int slotCount (RecordKind kind) noexcept;
    static size_t slotSize (RecordKind kind) noexcept { return recordSize (kind); }
    static size_t bankSize (RecordKind kind) noexcept { return (size_t) slotCount (kind) * slotSize (kind); }
    static bool isSlot (RecordKind kind, int index) noexcept { return index >= 0 && index < slotCount (kind); }

    // Slot index of the kind (must be a valid slot).
    uint8_t* slot (RecordKind kind, int index) noexcept;
    const uint8_t* slot (RecordKind kind, int index) const noexcept;
    // Every slot of the kind in slot order (bankSize bytes).
    const uint8_t* bank (RecordKind kind) const noexcept;

    enum class State
    {
        empty,   // every byte zero
        intact,  // the kind's magic and a matching checksum
        damaged  // anything else
    };

    // The state of one record of the kind (recordSize (kind) bytes).
    static State stateOf (RecordKind kind, const uint8_t* record) noexcept;

    bool hasMagic (RecordKind kind, int index) const noexcept;
    bool isEmpty (RecordKind kind, int index) const noexcept;
    bool isDamaged (RecordKind kind, int index) const noexcept;
    // The slots of the kind that are damaged, or empty, in slot order.
    std::vector<int> damagedSlots (RecordKind kind) const;
    std::vector<int> emptySlots (RecordKind kind) const;
    // True when any slot of the kind holds anything at all.
    bool holdsAnything (RecordKind kind) const noexcept;

    // The name the slot's row shows: the record's 16 characters, or one space for an empty
    // slot.
    std::string rowName (RecordKind kind, int index) const;

    // The user typed a new name for a slot. Nothing happens to an empty slot, nor when the
    // stored name would not change. An intact record (magic and checksum right) is stamped
    // again; a damaged one takes the name but keeps its wrong checksum, so it stays
    // recognisably damaged. True when the name field changed.
    bool rename (RecordKind kind, int index, std::string_view utf8Name);

    // One record into a slot, or a whole bank into every slot of the kind, as given: what
    // the slots held there, edits included, is replaced.
    void store (RecordKind kind, int index, const uint8_t* record) noexcept;
    void storeBank (RecordKind kind, const uint8_t* image) noexcept;

    void clear (RecordKind kind) noexcept;

    // Edits that exist nowhere but here, lost with the page unless saved to a file: a slot
    // renamed, or a preset copied into it (the caller marks that), since the slot was last
    // filled (from the synth, a file or a factory bank) or saved to a file. An empty slot
    // holds no edit.
    void markEdited (RecordKind kind, int index) noexcept;
    void markSaved (RecordKind kind, int index) noexcept;
    void markSaved (RecordKind kind) noexcept;
    std::vector<int> editedSlots (RecordKind kind) const;

    // Factory bank 1, 2 or 3 (any other number: bank 0) into the 50 patch slots. False when
    // the bank could not be read (the slots then stay as they were).
    bool loadFactoryBank (int bank) noexcept;

private:
    std::vector<int> slotsIn (RecordKind kind, State state) const;
    std::vector<uint8_t>& storage (RecordKind kind) noexcept;
    const std::vector<uint8_t>& storage (RecordKind kind) const noexcept;

    std::vector<uint8_t> patches, patterns, sequences;
    std::array<std::vector<bool>, 3> edited;
};
