/*
 * Writes and checks the sim's records. Each kind has a fixed 4-byte magic at 0..3, and wordCrc of
 * bytes 8 to the end is stored lowest byte first at 4..7. The checksum covers the name and body,
 * so stamp must follow any change to them. isValid rebuilds the expected 8 bytes and compares
 * them, and make fills in a name and a seeded body before stamping.
 */
#include "SimRecord.h"

#include "SimCodec.h"

namespace
{
void writeMagic (SimRecord::Kind kind, uint8_t* record) noexcept
{
    static constexpr uint8_t patchMagic[4] = { 'k', 'p', 'a', '5' };
    static constexpr uint8_t patternMagic[4] = { 0x21, 0x93, 0x55, 0xF3 };
    static constexpr uint8_t sequenceMagic[4] = { 0x12, 0x93, 0x09, 0xFE };
    const uint8_t* magic = kind == SimRecord::Kind::patch     ? patchMagic
                           : kind == SimRecord::Kind::pattern ? patternMagic
                                                              : sequenceMagic;
    for (int i = 0; i < 4; ++i)
        record[i] = magic[i];
}
} // namespace

size_t SimRecord::sizeOf (Kind kind) noexcept
{
    switch (kind)
    {
        case Kind::patch: return patchSize;
        case Kind::pattern: return patternSize;
        case Kind::sequence: return sequenceSize;
    }
    // Reached only for a value outside the enum.
    return patchSize;
}

void SimRecord::stamp (Kind kind, uint8_t* record) noexcept
{
    writeMagic (kind, record);
    // Every record size less 8 is a multiple of 4, so wordCrc leaves no byte uncovered.
    const uint32_t crc = SimCodec::wordCrc (record + 8, sizeOf (kind) - 8);
    for (int i = 0; i < 4; ++i)
        record[4 + i] = (uint8_t) (crc >> (8 * i));
}

bool SimRecord::isValid (Kind kind, const uint8_t* record) noexcept
{
    // The expected header is built aside, so the record is only read.
    uint8_t expected[8];
    writeMagic (kind, expected);
    const uint32_t crc = SimCodec::wordCrc (record + 8, sizeOf (kind) - 8);
    for (int i = 0; i < 4; ++i)
        expected[4 + i] = (uint8_t) (crc >> (8 * i));
    for (int i = 0; i < 8; ++i)
        if (record[i] != expected[i])
            return false;
    return true;
}

std::vector<uint8_t> SimRecord::make (Kind kind, const std::string& name, uint32_t seed)
{
    std::vector<uint8_t> record (sizeOf (kind), 0);
    for (size_t i = 0; i < 16; ++i)
        record[8 + i] = i < name.size() ? (uint8_t) name[i] : (uint8_t) ' ';

    uint32_t state = seed * 2654435761u + 12345u;
    for (size_t i = 24; i < record.size(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        // Each body byte is the top byte of the next linear congruential state.
        record[i] = (uint8_t) (state >> 24);
    }
    stamp (kind, record.data());
    return record;
}

std::string SimRecord::nameOf (const uint8_t* record)
{
    std::string name;
    for (int i = 0; i < 16; ++i)
    {
        const uint8_t c = record[8 + i];
        // Bytes outside printable ASCII read back as spaces, so the name is always 16 characters.
        name.push_back (c >= 32 && c <= 126 ? (char) c : ' ');
    }
    return name;
}
