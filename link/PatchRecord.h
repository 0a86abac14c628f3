#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The synthesizer's three fixed-size records share one header:
//   0..3   magic (tells the kind)
//   4..7   RecordCrc of bytes 8..end, little-endian
//   8..23  name, 16 single-byte characters padded with spaces, no terminator
//   24..   body (patterns and sequences are opaque; the patch body is the field map's)

// Numbered as the librarian numbers its modes.
enum class RecordKind
{
    patch = 0,
    pattern = 1,
    sequence = 2
};

constexpr size_t patchRecordSize = 4096;
constexpr size_t patternRecordSize = 2048;
constexpr size_t sequenceRecordSize = 53248;

constexpr size_t recordChecksumOffset = 4;
constexpr size_t recordNameOffset = 8;
constexpr size_t recordNameLength = 16;
constexpr size_t recordBodyOffset = 24;

// The magic read as a little-endian 32-bit word; the patch's is the text "kpa5".
constexpr uint32_t patchRecordMagic = 0x3561706Bu;
constexpr uint32_t patternRecordMagic = 0xF3559321u;
constexpr uint32_t sequenceRecordMagic = 0xFE099312u;

size_t recordSize (RecordKind kind) noexcept;
uint32_t recordMagic (RecordKind kind) noexcept;

// Writes the kind's magic and the checksum of bytes 8..end. The record must hold
// recordSize (kind) bytes.
void stampRecordHeader (RecordKind kind, uint8_t* record) noexcept;

// True when length is exactly the kind's size, the magic is the kind's and the stored
// checksum matches. A null record is never valid.
bool isValidRecord (RecordKind kind, const uint8_t* record, size_t length) noexcept;

// Writes "kpa5" and the checksum into a 4096-byte patch. Every writer of a patch field or
// name calls this right after writing.
void stampPatchHeader (uint8_t* record) noexcept;

// True when a 4096-byte patch carries "kpa5" and a matching checksum.
bool isValidPatchRecord (const uint8_t* record) noexcept;

// Name codec, the same for all three kinds (bytes 8..23). None of these re-stamps the
// record: the caller knows the record's kind and stamps it.

// Always 16 characters; bytes outside 32..126 read as spaces, trailing spaces kept.
std::string readPatchName (const uint8_t* record);

// Writes a buffer of 16 characters; every byte outside 32..126 (a zero included) leaves a
// space at its place.
void writePatchName (const char* chars, uint8_t* record) noexcept;

// Writes a UTF-8 text: printable ASCII kept, every byte of any other character stored as a
// space, cut at 16 bytes without splitting a character, padded with spaces.
void setPatchName (std::string_view utf8Text, uint8_t* record) noexcept;

// The 17-byte form that writePatchName takes: up to 16 bytes of the text's first 16
// characters (whole UTF-8 characters only), spaces after them, and a zero right after the
// copied bytes.
void toPatchNameChars (std::string_view utf8Text, char* output17) noexcept;
