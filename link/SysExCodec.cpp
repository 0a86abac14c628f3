#include "SysExCodec.h"
#include "RecordCrc.h"

#include <algorithm>
#include <cstring>

namespace
{
// The payload is the data followed by its checksum; reading it through this view spares the
// copy of a whole bulk chunk just to append four bytes.
struct Payload
{
    const uint8_t* data;
    size_t length;
    uint8_t crc[sysExChecksumSize];

    uint8_t at (size_t k) const noexcept { return k < length ? data[k] : crc[k - length]; }
};

inline size_t packedPieceSize (size_t m) noexcept { return m + (m + 6) / 7; }

inline uint8_t* writeHeader (uint8_t* out, uint8_t modelByte, uint8_t channel) noexcept
{
    out[0] = sysExStart;
    out[1] = sysExManufacturerId[0];
    out[2] = sysExManufacturerId[1];
    out[3] = sysExManufacturerId[2];
    out[4] = modelByte;
    out[5] = (uint8_t) (channel & 0x0F);
    out[6] = sysExHeaderPad;
    return out + sysExCommonHeaderSize;
}

// MSB byte and 7-bit bytes of one full group of seven data bytes, from an 8-byte load:
// each byte's top bit is moved to bit 6 - i of the MSB byte by one multiplication (the
// seven products land on distinct bits, so nothing carries).
inline void packFullGroup (const uint8_t* src, uint8_t* dst) noexcept
{
    uint64_t w;
    std::memcpy (&w, src, 8);
    const uint64_t tops = (w >> 7) & 0x0001010101010101ull;
    const uint64_t gather = 0x4020100804020100ull;
    dst[0] = (uint8_t) ((tops * gather) >> 56);
    const uint64_t low = w & 0x7F7F7F7F7F7F7F7Full;
    std::memcpy (dst + 1, &low, 8);
}

// Packs the piece of m payload bytes at h into piece (packedPieceSize (m) bytes, plus one
// byte of slack for the 8-byte stores). An MSB byte covers the seven payload bytes that
// start at its group, as far as the payload reaches, even past the piece: the synthesizer's
// own packer does the same, and receivers ignore those bits.
inline void packPiece (const Payload& payload, size_t end, size_t h, size_t m, uint8_t* piece) noexcept
{
    const size_t n = packedPieceSize (m);
    size_t k = 0;

    while (k < n)
    {
        const size_t take = std::min<size_t> (7, n - k - 1);

        if (take == 7 && h + 8 <= payload.length)
        {
            packFullGroup (payload.data + h, piece + k);
            k += 8;
            h += 7;
            continue;
        }

        const size_t span = std::min<size_t> (7, end - h);
        uint8_t msb = 0;
        for (size_t t = 0; t < span; ++t)
            msb = (uint8_t) (msb | ((payload.at (h + t) & 0x80) >> (t + 1)));

        piece[k++] = msb;
        for (size_t t = 0; t < take; ++t)
            piece[k + t] = (uint8_t) (payload.at (h + t) & 0x7F);

        k += take;
        h += take;
    }
}
} // namespace

size_t packedSysExSize (size_t length) noexcept
{
    const size_t end = length + sysExChecksumSize;
    const size_t fullPieces = end / sysExPieceSize;
    const size_t rest = end % sysExPieceSize;
    const size_t pieces = fullPieces + (rest != 0 ? 1 : 0);

    // Exactly one piece of 64 goes as a lone 'I' packet, the only case without x1..x3.
    const size_t extra = (end == sysExPieceSize) ? 0 : sysExExtraHeaderSize;
    const size_t packed = fullPieces * sysExPackedPieceSize + (rest != 0 ? packedPieceSize (rest) : 0);

    return pieces * (sysExPacketHeaderSize + 1) + extra + packed;
}

size_t writeSysExPacket (const uint8_t* packed, size_t count, uint8_t command, uint8_t letter,
                         uint8_t x1, uint8_t x2, uint8_t x3, uint8_t* out,
                         uint8_t modelByte, uint8_t channel) noexcept
{
    uint8_t* p = writeHeader (out, modelByte, channel);
    *p++ = command;
    *p++ = letter;

    if (letter == sysExLetterFirst || letter == sysExLetterOnly)
    {
        *p++ = x1;
        *p++ = x2;
        *p++ = x3;
    }

    if (count > 0)
        std::memcpy (p, packed, count);
    p += count;
    *p++ = sysExEnd;

    return (size_t) (p - out);
}

size_t packSysExData (uint8_t* out, const uint8_t* data, size_t length, uint8_t command,
                      uint8_t x1, uint8_t x2, uint8_t x3, uint8_t modelByte, uint8_t channel) noexcept
{
    Payload payload { data, length, {} };
    const uint32_t crc = (length % 4 == 0) ? computeRecordCrc (data, length) : 0u;
    writeU32 (payload.crc, crc);

    const size_t end = length + sysExChecksumSize;
    uint8_t piece[sysExPackedPieceSize + 1];
    size_t h = 0;
    size_t position = 0;

    while (h < end)
    {
        const size_t m = std::min (end - h, sysExPieceSize);
        packPiece (payload, end, h, m, piece);

        const bool first = (h == 0);
        h += m;

        uint8_t letter;
        if (h == end)
            letter = (end < sysExPieceSize) ? sysExLetterOnly : sysExLetterLast;
        else
            letter = first ? sysExLetterFirst : sysExLetterMiddle;

        position += writeSysExPacket (piece, packedPieceSize (m), command, letter, x1, x2, x3,
                                      out + position, modelByte, channel);
    }

    return position;
}

std::vector<uint8_t> buildFirmwareChunk (size_t chunkIndex, const uint8_t* firmware, size_t firmwareLength,
                                         size_t chunkCount, uint8_t modelByte, uint8_t channel)
{
    const size_t start = chunkIndex * firmwareChunkDataSize;
    const size_t count = start < firmwareLength ? std::min (firmwareLength - start, firmwareChunkDataSize) : 0;

    std::vector<uint8_t> chunk (sysExPacketHeaderSize + sysExExtraHeaderSize + count + 1);
    uint8_t* p = writeHeader (chunk.data(), modelByte, channel);
    *p++ = (uint8_t) SysExCommand::firmware;

    if (chunkIndex == 0)
    {
        *p++ = sysExLetterFirst;
        *p++ = 0;
        *p++ = 0;
        *p++ = 0;
    }
    else
    {
        *p++ = (chunkIndex + 1 == chunkCount) ? sysExLetterLast : sysExLetterMiddle;
    }

    if (count > 0)
        std::memcpy (p, firmware + start, count);
    p += count;
    *p++ = sysExEnd;

    chunk.resize ((size_t) (p - chunk.data()));
    return chunk;
}

size_t unpackSysExData (uint8_t* transfer, size_t length) noexcept
{
    if (length < sysExReplyHeaderSize + 4)
        return 0;

    size_t p = sysExReplyHeaderSize;
    size_t j = 0;

    // One packet per round: its packed bytes up to its F7, then past the next header. Output
    // always trails the read position, so decoding in place is safe.
    while (p < length)
    {
        unsigned msb = 0;
        unsigned shift = 1;
        size_t k = 0;

        for (; p < length; ++p, ++k)
        {
            const uint8_t b = transfer[p];
            if (b == sysExEnd)
                break;

            if ((k & 7) == 0)
            {
                msb = b;
                shift = 1;
            }
            else
            {
                transfer[j++] = (uint8_t) (b | ((msb << shift) & 0x80u));
                ++shift;
            }
        }

        p += 1 + sysExReplyHeaderSize;
    }

    return j;
}
