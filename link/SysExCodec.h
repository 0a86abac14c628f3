#pragma once

#include "SysExProtocol.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The 7-bit packing of data transfers and the firmware chunk layout. Pure functions over
// caller-owned buffers; nothing here allocates except buildFirmwareChunk's result.

// Exact number of bytes packSysExData writes for length data bytes. Callers that cannot
// afford to size their area generously check against this.
size_t packedSysExSize (size_t length) noexcept;

// Packs data and its closing RecordCrc (0 when length is not a multiple of 4) into the whole
// packet stream of one transfer, packets back to back, and returns the bytes written. out
// must hold packedSysExSize (length) bytes. x1..x3 go into the first packet only.
size_t packSysExData (uint8_t* out, const uint8_t* data, size_t length, uint8_t command,
                      uint8_t x1, uint8_t x2, uint8_t x3, uint8_t modelByte, uint8_t channel) noexcept;

// Writes one packet of count packed bytes at out and returns its length. x1..x3 are written
// only for the letters 'G' and 'J'; the channel byte is masked to its low nibble.
size_t writeSysExPacket (const uint8_t* packed, size_t count, uint8_t command, uint8_t letter,
                         uint8_t x1, uint8_t x2, uint8_t x3, uint8_t* out,
                         uint8_t modelByte, uint8_t channel) noexcept;

// Number of chunks a firmware of length bytes goes out as; the last one is empty when the
// length is a multiple of 64.
inline size_t firmwareChunkCount (size_t firmwareLength) noexcept
{
    return firmwareLength / firmwareChunkDataSize + 1;
}

// Chunk chunkIndex of a firmware upload: header, 'F', its letter ('G' 00 00 00 for chunk 0,
// 'I' for the last, 'H' otherwise), up to 64 raw firmware bytes, F7.
std::vector<uint8_t> buildFirmwareChunk (size_t chunkIndex, const uint8_t* firmware, size_t firmwareLength,
                                         size_t chunkCount, uint8_t modelByte, uint8_t channel);

// Decodes, in place, a received transfer whose packets all have 12-byte headers, and returns
// the decoded length (payload and checksum). Fewer than 16 bytes decode to nothing. Groups
// restart at every packet, so MSB bits that describe bytes beyond a packet are never used.
size_t unpackSysExData (uint8_t* transfer, size_t length) noexcept;

// The same decoding one packed byte at a time. It keeps the last MSB byte and the shift
// between calls, so one instance serves one transfer.
class SysExByteDecoder
{
public:
    static constexpr uint32_t noByte = 0xFFFFFFFFu;

    // position is the byte's index among its packet's packed bytes: 0 is the first byte after
    // the header. Returns the decoded byte, or noByte for an MSB byte.
    uint32_t unpackSysExByte (uint8_t byte, size_t position) noexcept
    {
        if ((position & 7) == 0)
        {
            msb = byte;
            shift = 1;
            return noByte;
        }

        const uint32_t decoded = (uint32_t) byte | ((uint32_t) (msb << shift) & 0x80u);
        ++shift;
        return decoded;
    }

    void reset() noexcept
    {
        msb = 0;
        shift = 1;
    }

private:
    uint8_t msb = 0;
    unsigned shift = 1;
};
