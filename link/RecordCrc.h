#pragma once

#include <cstddef>
#include <cstdint>

// The checksum that closes every record and every packed transfer: CRC-32/MPEG-2 (poly
// 0x04C11DB7, init 0xFFFFFFFF, no reflection, no final XOR) over 32-bit little-endian words,
// each word fed most significant byte first.

void buildCrcTable() noexcept;

// CRC-32/MPEG-2 over the bytes as they are (no word reversal).
uint32_t computeCrc (const uint8_t* data, size_t length) noexcept;

// RecordCrc of length bytes (a multiple of 4; a trailing partial word is ignored).
uint32_t computeRecordCrc (const uint8_t* data, size_t length) noexcept;

// RecordCrc of bytes 8..4095 of a 4096-byte patch. The scratch area (4088 bytes) is kept in
// the interface so that owners can keep giving each thread its own area; the computation
// itself needs no copy.
uint32_t computePatchCrc (uint8_t* scratch, const uint8_t* record) noexcept;

inline uint32_t readU32 (const uint8_t* p) noexcept
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

inline uint32_t readU32At (const uint8_t* base, size_t offset) noexcept { return readU32 (base + offset); }

inline void writeU32 (uint8_t* p, uint32_t v) noexcept
{
    p[0] = (uint8_t) v;
    p[1] = (uint8_t) (v >> 8);
    p[2] = (uint8_t) (v >> 16);
    p[3] = (uint8_t) (v >> 24);
}

// Writes a checksum into bytes 4..7 of a record, lowest byte first.
inline void storeRecordCrc (uint8_t* record, uint32_t crc) noexcept { writeU32 (record + 4, crc); }
