/*
 * Maps each reply command to its decoded length, status text and delivery kind, and turns a raw
 * transfer into checked bytes. find looks a command up in the table, and transferSize uses the
 * row's length to derive the raw transfer size. decode strips the packet framing and 7-bit
 * encoding in place. check then compares the decoded length with the row's and tests the closing
 * checksum.
 */
#include "ReplyTable.h"
#include "RecordCrc.h"

namespace ReplyTable
{
namespace
{
constexpr Row rows[] = {
    { 12, 3145732, "Received bulk data", DeliveryKind::bulkData, true },
    { 40, 4100, "Received screenshot (uncompressed)", DeliveryKind::screenshot, false },
    { 42, 260, "Received Kelvo info", DeliveryKind::deviceInfo, true },
    { 43, anyLength, "Received screenshot", DeliveryKind::screenshot, false },
    { 45, 260, "Received setup data", DeliveryKind::setupData, true },
    { 50, 4100, "Received patch", DeliveryKind::patch, true },
    { 51, 204804, "Received patch bank", DeliveryKind::patchBank, true },
    { 55, 2052, "Received pattern", DeliveryKind::pattern, true },
    { 56, 16388, "Received pattern bank", DeliveryKind::patternBank, true },
    { 60, 53252, "Received sequence", DeliveryKind::sequence, true },
    { 61, 425988, "Received sequence bank", DeliveryKind::sequenceBank, true },
    { 62, 20, "Received status", DeliveryKind::none, false },
};
} // namespace

size_t transferSize (uint8_t command) noexcept
{
    const auto* row = find (command);
    if (row == nullptr || row->length <= 0)
        return 0;
    const auto length = (size_t) row->length;
    const size_t full = length / 64, rest = length % 64;
    // A packet of b data bytes takes a 12-byte header, one high-bit byte per 7 data bytes (rounded
    // up), the data, and a closing byte. For example, packet (64) = 12 + 10 + 64 + 1 = 87. A
    // length of 4100 gives 64 × 87 + packet (4) = 5568 + 18 = 5586.
    auto packet = [] (size_t bytes) { return 12 + (bytes + 6) / 7 + bytes + 1; };
    return full * packet (64) + (rest > 0 ? packet (rest) : 0);
}

const Row* find (uint8_t command) noexcept
{
    for (const auto& row : rows)
        if (row.command == command)
            return &row;
    return nullptr;
}

size_t decode (uint8_t* t, size_t n) noexcept
{
    if (n < 16)
        return 0;

    // Within a packet, each group of eight bytes starts with a byte holding the top bits of the
    // seven that follow, the first from bit 6. For example, msb 0x40 followed by 0x12 yields 0x92.
    size_t p = 12, j = 0, g = 0;
    unsigned msb = 0, shift = 1;

    while (p < n)
    {
        if (t[p] == 0xF7)
        {
            // g restarts at 0 because each packet's first encoded byte is again a high-bit byte.
            p += 13; // the F7 and the next packet's header
            g = 0;
            if (p >= n)
                break;
        }

        const uint8_t b = t[p];
        if (g % 8 == 0)
        {
            msb = b;
            shift = 1;
        }
        else
        {
            // The decoded bytes never overtake the read position, so decoding in place is safe.
            t[j++] = (uint8_t) (b | ((msb << shift) & 0x80u));
            ++shift;
        }
        ++g;
        ++p;
    }
    return j;
}

Check check (const Row& row, const uint8_t* d, size_t j) noexcept
{
    if (row.length != anyLength && (long) j != row.length)
        return Check::wrongLength;

    if (j < 4)
        return Check::badChecksum;

    // The last 4 decoded bytes hold the checksum of everything before them.
    const size_t dataLength = j - 4;
    const uint32_t stored = readU32 (d + dataLength);
    const uint32_t computed = dataLength % 4 == 0 ? computeRecordCrc (d, dataLength) : 0u;
    return stored == computed ? Check::ok : Check::badChecksum;
}

std::string lengthErrorText (size_t decodedLength, long expected)
{
    return "Incorrect sysex length: " + std::to_string (decodedLength) + " Expected: " + std::to_string (expected);
}

std::string screenshotSizeErrorText (size_t decodedBytes)
{
    return "bitmap  - incorrect num of byes decoded: " + std::to_string (decodedBytes);
}

// The synthesizer's patch checksum sits in bytes 4..7 of the decoded status reply.
uint32_t statusPatchCrc (const uint8_t* decoded) noexcept
{
    return readU32 (decoded + 4);
}
} // namespace ReplyTable
