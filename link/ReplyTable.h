#pragma once

#include "DeliveryKind.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The replies the synthesizer sends, and the pure steps of taking one in: decoding the packed
// transfer in place, and checking its length and closing checksum.
namespace ReplyTable
{
// Length that matches any decoded length (compressed screenshots).
inline constexpr long anyLength = -1;

struct Row
{
    uint8_t command;
    long length;            // decoded bytes including the 4 checksum bytes, or anyLength
    const char* text;       // status line 0 after a good checksum (rows 50 and 51: by tab)
    DeliveryKind delivery;  // what the timer hands over (rows 50 and 51: by tab)
    bool clearsOutstanding; // a reply that answers a request with a reply-outstanding flag
};

// The row of a command, or null when the link does not take such a reply.
const Row* find (uint8_t command) noexcept;

// Bytes on the cable of a reply of this command as the synthesizer packs it (64 decoded bytes
// to a packet, each with its 12-byte header and F7), or 0 when its length is not fixed.
size_t transferSize (uint8_t command) noexcept;

// Decodes a reply transfer whose packets all carry 12-byte headers, in place from its start,
// and returns the number of decoded bytes. Groups of 7-bit bytes restart at every packet.
// Transfers shorter than 16 bytes decode to nothing.
size_t decode (uint8_t* transfer, size_t length) noexcept;

enum class Check
{
    ok,
    wrongLength,
    badChecksum
};

// Length (unless the row takes any length) then closing checksum: the little-endian word of
// the last 4 decoded bytes against the RecordCrc of the rest, or 0 when the rest is not a
// whole number of words. A reply too short to hold a checksum fails the checksum test.
Check check (const Row& row, const uint8_t* decoded, size_t decodedLength) noexcept;

std::string lengthErrorText (size_t decodedLength, long expected);
inline const char* crcErrorText() noexcept { return "CRC error!"; }
std::string screenshotSizeErrorText (size_t decodedBytes);

// The status reply carries the checksum of the patch the synthesizer plays in bytes 4..7.
uint32_t statusPatchCrc (const uint8_t* decoded) noexcept;
} // namespace ReplyTable
