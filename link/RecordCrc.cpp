#include "RecordCrc.h"

namespace
{
// entries[0] is the byte-wise table; entries[k][i] is the checksum register after byte i
// followed by k zero bytes, which lets one step consume eight bytes at once.
struct CrcTable
{
    uint32_t entries[8][256];

    CrcTable() noexcept
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t h = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                h = (h & 0x80000000u) ? (h << 1) ^ 0x04C11DB7u : (h << 1);
            entries[0][i] = h;
        }

        for (int k = 1; k < 8; ++k)
            for (uint32_t i = 0; i < 256; ++i)
                entries[k][i] = (entries[k - 1][i] << 8) ^ entries[0][entries[k - 1][i] >> 24];
    }
};

// Built once, on first use; a function-local static is thread-safe to initialise.
const CrcTable& tables() noexcept
{
    static const CrcTable t;
    return t;
}

const uint32_t* table() noexcept
{
    return tables().entries[0];
}

inline uint32_t step (uint32_t h, uint8_t b, const uint32_t* t) noexcept
{
    return (h << 8) ^ t[(h >> 24) ^ b];
}
} // namespace

void buildCrcTable() noexcept
{
    (void) table();
}

uint32_t computeCrc (const uint8_t* data, size_t length) noexcept
{
    const uint32_t* t = table();
    uint32_t h = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        h = step (h, data[i], t);
    return h;
}

uint32_t computeRecordCrc (const uint8_t* data, size_t length) noexcept
{
    const auto& t = tables().entries;
    uint32_t h = 0xFFFFFFFFu;
    size_t words = length / 4;

    // Feeding a little-endian word most significant byte first is the same as running the
    // plain byte-wise checksum over the word's value written big-endian, so each word can be
    // folded into the register whole and split again through the sliced tables.
    for (; words >= 2; words -= 2, data += 8)
    {
        const uint32_t a = h ^ readU32 (data);
        const uint32_t b = readU32 (data + 4);
        h = t[7][a >> 24] ^ t[6][(a >> 16) & 0xFF] ^ t[5][(a >> 8) & 0xFF] ^ t[4][a & 0xFF]
          ^ t[3][b >> 24] ^ t[2][(b >> 16) & 0xFF] ^ t[1][(b >> 8) & 0xFF] ^ t[0][b & 0xFF];
    }

    if (words == 1)
    {
        const uint32_t a = h ^ readU32 (data);
        h = t[3][a >> 24] ^ t[2][(a >> 16) & 0xFF] ^ t[1][(a >> 8) & 0xFF] ^ t[0][a & 0xFF];
    }
    return h;
}

uint32_t computePatchCrc (uint8_t* /*scratch*/, const uint8_t* record) noexcept
{
    return computeRecordCrc (record + 8, 4088);
}
