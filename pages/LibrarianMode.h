#pragma once

#include "PatchRecord.h"

#include <optional>

// The record kind the librarian shows and acts on; numbered as RecordKind.
enum class LibrarianMode : int
{
    patches = 0,
    patterns = 1,
    sequences = 2
};

inline RecordKind toRecordKind (LibrarianMode mode) noexcept { return (RecordKind) (int) mode; }
inline LibrarianMode toLibrarianMode (RecordKind kind) noexcept { return (LibrarianMode) (int) kind; }

// The SysEx command of a kind's single record (50, 55, 60), which also names the kind where
// the page is told which slots a file filled.
inline int recordCommandFor (RecordKind kind) noexcept
{
    switch (kind)
    {
        case RecordKind::pattern:  return 55;
        case RecordKind::sequence: return 60;
        case RecordKind::patch:    break;
    }
    return 50;
}

// The kind a single (50, 55, 60) or bank (51, 56, 61) record command names; nothing for any
// other number.
inline std::optional<RecordKind> recordKindForCommand (int command) noexcept
{
    switch (command)
    {
        case 50: case 51: return RecordKind::patch;
        case 55: case 56: return RecordKind::pattern;
        case 60: case 61: return RecordKind::sequence;
        default:          return std::nullopt;
    }
}
