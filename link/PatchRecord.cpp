/*
 * Builds and checks the headers of pattern, sequence and patch records, and moves patch names
 * between text and the record's 16-byte name field. A header is the kind's magic in the first four
 * bytes plus a CRC over everything from the name field to the record's end. Stamping must
 * therefore follow every change to those bytes. Names are stored as printable ASCII only, padded
 * with spaces.
 */
#include "PatchRecord.h"
#include "RecordCrc.h"

#include <cstring>

size_t recordSize (RecordKind kind) noexcept
{
    // Any kind other than pattern or sequence falls through to the patch value; recordMagic does
    // the same.
    switch (kind)
    {
        case RecordKind::pattern:  return patternRecordSize;
        case RecordKind::sequence: return sequenceRecordSize;
        case RecordKind::patch:    break;
    }
    return patchRecordSize;
}

uint32_t recordMagic (RecordKind kind) noexcept
{
    switch (kind)
    {
        case RecordKind::pattern:  return patternRecordMagic;
        case RecordKind::sequence: return sequenceRecordMagic;
        case RecordKind::patch:    break;
    }
    return patchRecordMagic;
}

void stampRecordHeader (RecordKind kind, uint8_t* record) noexcept
{
    writeU32 (record, recordMagic (kind));
    storeRecordCrc (record, computeRecordCrc (record + recordNameOffset, recordSize (kind) - recordNameOffset));
}

bool isValidRecord (RecordKind kind, const uint8_t* record, size_t length) noexcept
{
    const size_t size = recordSize (kind);

    // A null pointer, or any length other than the kind's size, fails before a byte is read.
    if (record == nullptr || length != size)
        return false;

    return readU32 (record) == recordMagic (kind)
        && readU32At (record, recordChecksumOffset) == computeRecordCrc (record + recordNameOffset, size - recordNameOffset);
}

void stampPatchHeader (uint8_t* record) noexcept
{
    writeU32 (record, patchRecordMagic);
    storeRecordCrc (record, computePatchCrc (nullptr, record));
}

bool isValidPatchRecord (const uint8_t* record) noexcept
{
    return isValidRecord (RecordKind::patch, record, patchRecordSize);
}

namespace
{
bool isPrintable (uint8_t c) noexcept { return c >= 32 && c <= 126; }

// Bytes taken by the UTF-8 character whose first byte is given. A stray continuation byte
// or an invalid lead counts as one byte; it is not printable, so it becomes a space.
size_t utf8Length (uint8_t lead) noexcept
{
    // F0..F7 start four bytes, E0..EF three and C0..DF two; F8..FF, continuation bytes 80..BF and
    // ASCII count as one.
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}
} // namespace

std::string readPatchName (const uint8_t* record)
{
    std::string name (recordNameLength, ' ');

    for (size_t i = 0; i < recordNameLength; ++i)
    {
        const uint8_t c = record[recordNameOffset + i];
        if (isPrintable (c))
            name[i] = (char) c;
    }
    return name;
}

void writePatchName (const char* chars, uint8_t* record) noexcept
{
    uint8_t* field = record + recordNameOffset;
    std::memset (field, ' ', recordNameLength);

    // All 16 positions are read: a zero inside the buffer is one more unprintable byte.
    for (size_t i = 0; i < recordNameLength; ++i)
    {
        const auto c = (uint8_t) chars[i];
        if (isPrintable (c))
            field[i] = c;
    }
}

void toPatchNameChars (std::string_view utf8Text, char* output17) noexcept
{
    // The output is 16 spaces and a terminator before any copying, so an empty text ends up as a
    // blank name.
    std::memset (output17, ' ', recordNameLength);
    output17[recordNameLength] = 0;

    size_t bytes = 0;
    size_t characters = 0;

    while (characters < recordNameLength && bytes < utf8Text.size())
    {
        const size_t length = utf8Length ((uint8_t) utf8Text[bytes]);

        // A character that would not fit whole, or that the text cuts short, ends the copy.
        if (bytes + length > recordNameLength || bytes + length > utf8Text.size())
            break;

        // Bytes, not characters, bound the copy: 15 ASCII characters followed by a three-byte one
        // stop at 15 bytes, since 18 would pass 16.
        std::memcpy (output17 + bytes, utf8Text.data() + bytes, length);
        bytes += length;
        ++characters;
    }
    // Ends the text right after the last whole character; writePatchName turns this zero into a
    // space.
    output17[bytes] = 0;
}

void setPatchName (std::string_view utf8Text, uint8_t* record) noexcept
{
    char buffer[recordNameLength + 1];
    toPatchNameChars (utf8Text, buffer);

    // writePatchName keeps only printable ASCII, so each byte of a multi-byte character becomes a
    // space: a two-byte é leaves two spaces.
    writePatchName (buffer, record);
}
