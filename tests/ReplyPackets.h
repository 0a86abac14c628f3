#pragma once

#include "RecordCrc.h"
#include "SysExProtocol.h"

#include <array>
#include <cstdint>
#include <vector>

// Builds reply transfers the way the synthesizer sends them: the payload and its closing
// checksum in 64-byte pieces, every packet with a 12-byte header, letters G, H... and a final I.
namespace ReplyPackets
{
using Bytes = std::vector<uint8_t>;

inline constexpr std::array<uint8_t, 3> testId = sysExManufacturerId;

inline Bytes header (uint8_t command, uint8_t letter, const std::array<uint8_t, 3>& id = testId)
{
    return { 0xF0, id[0], id[1], id[2], 6, 1, 0, command, letter, 0, 0, 0 };
}

inline Bytes withChecksum (Bytes data, bool goodChecksum = true)
{
    uint32_t crc = data.size() % 4 == 0 ? computeRecordCrc (data.data(), data.size()) : 0u;
    if (! goodChecksum)
        crc ^= 0x5A5A5A5Au;
    for (int i = 0; i < 4; ++i)
        data.push_back ((uint8_t) (crc >> (8 * i)));
    return data;
}

// One packet per 64-byte piece of `payload` (which already holds its checksum).
inline std::vector<Bytes> packets (uint8_t command, const Bytes& payload,
                                   const std::array<uint8_t, 3>& id = testId)
{
    std::vector<Bytes> out;
    const size_t pieces = payload.size() == 0 ? 1 : (payload.size() + 63) / 64;
    for (size_t k = 0; k < pieces; ++k)
    {
        const uint8_t letter = k + 1 == pieces ? 'I' : (k == 0 ? 'G' : 'H');
        Bytes p = header (command, letter, id);
        const size_t start = k * 64, end = std::min (payload.size(), start + 64);
        for (size_t g = start; g < end; g += 7)
        {
            uint8_t msb = 0;
            for (size_t i = 0; i < 7 && g + i < end; ++i)
                msb |= (uint8_t) ((payload[g + i] >> 7) << (6 - i));
            p.push_back (msb);
            for (size_t i = 0; i < 7 && g + i < end; ++i)
                p.push_back (payload[g + i] & 0x7F);
        }
        p.push_back (0xF7);
        out.push_back (std::move (p));
    }
    return out;
}

inline Bytes transfer (uint8_t command, const Bytes& payload, const std::array<uint8_t, 3>& id = testId)
{
    Bytes all;
    for (auto& p : packets (command, payload, id))
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

inline Bytes pattern (size_t size, uint32_t seed)
{
    Bytes b (size);
    for (size_t i = 0; i < size; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        b[i] = (uint8_t) (seed >> 24);
    }
    return b;
}
} // namespace ReplyPackets
