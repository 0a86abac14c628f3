#include "RecordCrc.h"

namespace
{
struct CrcTable
{
    uint32_t entries[256];

    CrcTable() noexcept
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t h = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                h = (h & 0x80000000u) ? (h << 1) ^ 0x04C11DB7u : (h << 1);
            entries[i] = h;
        }
    }
};

// Built once, on first use; a function-local static is thread-safe to initialise.
const uint32_t* table() noexcept
{
    static const CrcTable t;
    return t.entries;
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
    const uint32_t* t = table();
    uint32_t h = 0xFFFFFFFFu;
    const size_t words = length / 4;

    // Feeding each little-endian word most significant byte first is the same as reversing
    // the bytes of every 4-byte group, without making the copy.
    for (size_t w = 0; w < words; ++w)
    {
        const uint8_t* p = data + w * 4;
        h = step (h, p[3], t);
        h = step (h, p[2], t);
        h = step (h, p[1], t);
        h = step (h, p[0], t);
    }
    return h;
}

uint32_t computePatchCrc (uint8_t* /*scratch*/, const uint8_t* record) noexcept
{
    return computeRecordCrc (record + 8, 4088);
}
