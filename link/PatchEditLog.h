#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// The edits made to the edit buffer while the synthesizer's patch is on its way to it: knob
// moves and host automation, page resets, renames and whole patches the synthesizer was sent
// to play, in the order they were made. The synthesizer made its answer before it received
// these edits, and applied them after, so the arriving patch with these edits on top is what
// it now holds. Worker thread only.
class PatchEditLog
{
public:
    // Enough for many minutes of continuous knob moves; past it the oldest edits go, and an
    // answer that needs them is not taken over (the status check then brings the synthesizer
    // to the edit buffer instead).
    static constexpr size_t capacity = 65536;

    // The mark of the next edit: an answer asked for now takes the edits from this mark on.
    uint64_t mark() const noexcept { return next; }

    void addParameter (const uint8_t* nrpnRecord);
    void addObjectReset (int object);
    void addName (const char* sixteenChars);
    void addPatch (const uint8_t* record);

    // The edits from `from` on, applied in order to the patch (re-stamped). False, with the
    // patch untouched, when some of them are no longer kept.
    bool applySince (uint64_t from, uint8_t* patch) const;

    // Edits before `mark` are needed by no awaited answer.
    void dropBefore (uint64_t mark);
    void clear() noexcept { entries.clear(); }
    size_t size() const noexcept { return entries.size(); }

private:
    enum class Kind : uint8_t { parameter, objectReset, name, patch };

    struct Entry
    {
        uint64_t mark;
        Kind kind;
        std::array<uint8_t, 16> bytes;
        std::vector<uint8_t> patch; // a whole record, for Kind::patch only
    };

    void add (Kind kind, const uint8_t* bytes, size_t length);
    void push (Entry&& entry);

    std::deque<Entry> entries;
    uint64_t next = 1;
};
