/*
 * Keeps the librarian's working copies in one zero-filled byte vector per record kind, with a
 * matching flag per slot for unsaved edits. Every accessor turns a kind and slot index into a
 * pointer into that kind's vector through storage and slot. A slot is classified by its bytes
 * alone, through stateOf. Stores overwrite bytes and clear the matching flags, while rename sets a
 * flag itself and may restamp the record header.
 */
#include "LibrarianSlots.h"

#include "FactoryBank.h"
#include <JuceHeader.h>
#include "RecordCrc.h"

#include <algorithm>
#include <cstring>

// Zero-filled banks mean every slot starts empty; each kind's flag vector is sized to its slot
// count so the mark methods and editedSlots can index it by slot.
LibrarianSlots::LibrarianSlots()
    : patches (bankSize (RecordKind::patch), 0),
      patterns (bankSize (RecordKind::pattern), 0),
      sequences (bankSize (RecordKind::sequence), 0)
{
    for (auto kind : { RecordKind::patch, RecordKind::pattern, RecordKind::sequence })
        edited[(size_t) kind].assign ((size_t) slotCount (kind), false);
}

int LibrarianSlots::slotCount (RecordKind kind) noexcept
{
    switch (kind)
    {
        case RecordKind::pattern:  return patternSlotCount;
        case RecordKind::sequence: return sequenceSlotCount;
        case RecordKind::patch:    break;
    }
    // Reached for patch and for any kind the switch does not list, so such kinds get the patch
    // count; storage below maps them the same way.
    return patchSlotCount;
}

std::vector<uint8_t>& LibrarianSlots::storage (RecordKind kind) noexcept
{
    switch (kind)
    {
        case RecordKind::pattern:  return patterns;
        case RecordKind::sequence: return sequences;
        case RecordKind::patch:    break;
    }
    return patches;
}

const std::vector<uint8_t>& LibrarianSlots::storage (RecordKind kind) const noexcept
{
    // Reuses the non-const overload so the kind-to-vector mapping is written once.
    return const_cast<LibrarianSlots*> (this)->storage (kind);
}

uint8_t* LibrarianSlots::slot (RecordKind kind, int index) noexcept
{
    jassert (isSlot (kind, index));
    // Slots lie back to back: slot 3 starts 3 * slotSize (kind) bytes into the kind's vector.
    return storage (kind).data() + (size_t) index * slotSize (kind);
}

const uint8_t* LibrarianSlots::slot (RecordKind kind, int index) const noexcept
{
    return const_cast<LibrarianSlots*> (this)->slot (kind, index);
}

const uint8_t* LibrarianSlots::bank (RecordKind kind) const noexcept
{
    return storage (kind).data();
}

bool LibrarianSlots::hasMagic (RecordKind kind, int index) const noexcept
{
    // Compares only the 32-bit value read at the start of the slot with the kind's magic, not the
    // checksum, so a damaged record with the right magic still passes.
    return readU32 (slot (kind, index)) == recordMagic (kind);
}

LibrarianSlots::State LibrarianSlots::stateOf (RecordKind kind, const uint8_t* record) noexcept
{
    const auto size = slotSize (kind);
    // The all-zero test comes first, so an empty slot never reaches isValidRecord and is never
    // reported as damaged.
    if (std::all_of (record, record + size, [] (uint8_t b) { return b == 0; }))
        return State::empty;
    return isValidRecord (kind, record, size) ? State::intact : State::damaged;
}

bool LibrarianSlots::isEmpty (RecordKind kind, int index) const noexcept
{
    // An out-of-range index gives false here rather than reaching the assertion in slot.
    return isSlot (kind, index) && stateOf (kind, slot (kind, index)) == State::empty;
}

bool LibrarianSlots::isDamaged (RecordKind kind, int index) const noexcept
{
    return isSlot (kind, index) && stateOf (kind, slot (kind, index)) == State::damaged;
}

std::vector<int> LibrarianSlots::slotsIn (RecordKind kind, State state) const
{
    std::vector<int> found;
    for (int i = 0; i < slotCount (kind); ++i)
        if (stateOf (kind, slot (kind, i)) == state)
            found.push_back (i);
    return found;
}

std::vector<int> LibrarianSlots::damagedSlots (RecordKind kind) const { return slotsIn (kind, State::damaged); }
std::vector<int> LibrarianSlots::emptySlots (RecordKind kind) const { return slotsIn (kind, State::empty); }

bool LibrarianSlots::holdsAnything (RecordKind kind) const noexcept
{
    const auto& s = storage (kind);
    // Any non-zero byte counts, so a bank holding only damaged records still holds something.
    return std::any_of (s.begin(), s.end(), [] (uint8_t b) { return b != 0; });
}

std::string LibrarianSlots::rowName (RecordKind kind, int index) const
{
    return isEmpty (kind, index) ? std::string (" ") : readPatchName (slot (kind, index));
}

bool LibrarianSlots::rename (RecordKind kind, int index, std::string_view utf8Name)
{
    // Slots without the kind's magic, empty ones included, are left untouched.
    if (! hasMagic (kind, index))
        return false;

    auto* record = slot (kind, index);
    // Taken before the name changes, since afterwards the stored checksum no longer covers the
    // bytes.
    const bool wasIntact = isValidRecord (kind, record, slotSize (kind));

    std::array<uint8_t, recordNameLength> before {};
    std::memcpy (before.data(), record + recordNameOffset, recordNameLength);
    setPatchName (utf8Name, record);
    // Identical name bytes after setPatchName mean nothing changed: no restamp and no edit mark.
    if (std::memcmp (before.data(), record + recordNameOffset, recordNameLength) == 0)
        return false;

    if (wasIntact)
        stampRecordHeader (kind, record);
    markEdited (kind, index);
    return true;
}

void LibrarianSlots::store (RecordKind kind, int index, const uint8_t* record) noexcept
{
    if (record == nullptr || ! isSlot (kind, index))
        return;
    std::memcpy (slot (kind, index), record, slotSize (kind));
    // Clears the slot's edit flag, since the slot now holds exactly what was given.
    markSaved (kind, index);
}

void LibrarianSlots::storeBank (RecordKind kind, const uint8_t* image) noexcept
{
    if (image == nullptr)
        return;
    // Copies bankSize (kind) bytes, so image must hold that many.
    std::memcpy (storage (kind).data(), image, bankSize (kind));
    markSaved (kind);
}

void LibrarianSlots::clear (RecordKind kind) noexcept
{
    auto& s = storage (kind);
    std::fill (s.begin(), s.end(), (uint8_t) 0);
    markSaved (kind);
}

void LibrarianSlots::markEdited (RecordKind kind, int index) noexcept
{
    if (isSlot (kind, index))
        edited[(size_t) kind][(size_t) index] = true;
}

void LibrarianSlots::markSaved (RecordKind kind, int index) noexcept
{
    if (isSlot (kind, index))
        edited[(size_t) kind][(size_t) index] = false;
}

void LibrarianSlots::markSaved (RecordKind kind) noexcept
{
    auto& marks = edited[(size_t) kind];
    std::fill (marks.begin(), marks.end(), false);
}

std::vector<int> LibrarianSlots::editedSlots (RecordKind kind) const
{
    std::vector<int> found;
    for (int i = 0; i < slotCount (kind); ++i)
        if (edited[(size_t) kind][(size_t) i] && ! isEmpty (kind, i))
            found.push_back (i);
    return found;
}

bool LibrarianSlots::loadFactoryBank (int bank) noexcept
{
    // Out-of-range numbers fall back to bank 0: 0, 7 and -1 all load bank 0.
    if (bank < 1 || bank >= FactoryBank::numBanks)
        bank = 0;

    const uint8_t* image = FactoryBank::getBank (bank);
    // Returning here skips storeBank, so the patch slots and their edit flags keep what they had.
    if (image == nullptr)
        return false;

    storeBank (RecordKind::patch, image);
    return true;
}
