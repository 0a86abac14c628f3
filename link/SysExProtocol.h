#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Constants of the SysEx protocol spoken with the synthesizer: framing, packet letters,
// command numbers and the payload each command carries.

// Bytes 1..3 of every message in both directions. Each byte is 7-bit.
inline constexpr std::array<uint8_t, 3> sysExManufacturerId { 0x00, 0x7B, 0x6B };

inline constexpr uint8_t sysExStart = 0xF0;
inline constexpr uint8_t sysExEnd = 0xF7;

// Byte 6 of the common header.
inline constexpr uint8_t sysExHeaderPad = 0x00;

// F0, identifier, model, channel, 00: the header every message begins with.
inline constexpr size_t sysExCommonHeaderSize = 7;
// Common header plus command and letter: every packet the link sends.
inline constexpr size_t sysExPacketHeaderSize = 9;
// Number of x1..x3 bytes that follow the letter in packets lettered 'G' and 'J'.
inline constexpr size_t sysExExtraHeaderSize = 3;
// Header of every packet the synthesizer sends: x1..x3 in all of them.
inline constexpr size_t sysExReplyHeaderSize = 12;
inline constexpr size_t sysExCommandMessageSize = 10;

// A transfer's payload is cut into pieces of this many bytes, one per packet; a full piece
// packs into 64 + ceil(64 / 7) = 74 bytes.
inline constexpr size_t sysExPieceSize = 64;
inline constexpr size_t sysExPackedPieceSize = 74;
// Every packed transfer ends with the RecordCrc of its data, lowest byte first.
inline constexpr size_t sysExChecksumSize = 4;

// Packet letters (byte 8).
inline constexpr uint8_t sysExLetterFirst = 'G';
inline constexpr uint8_t sysExLetterMiddle = 'H';
inline constexpr uint8_t sysExLetterLast = 'I';
inline constexpr uint8_t sysExLetterOnly = 'J';

// Firmware goes raw, 64 bytes per chunk.
inline constexpr size_t firmwareChunkDataSize = 64;

// Bulk uploads go as eight chunks of 96 sectors of 4096 bytes; x1/x2 carry the first
// sector of the chunk as two 7-bit bytes, x3 the sector count.
inline constexpr size_t bulkSectorSize = 4096;
inline constexpr size_t bulkSectorsPerChunk = 96;
inline constexpr size_t bulkChunkSize = bulkSectorSize * bulkSectorsPerChunk; // 393216
inline constexpr size_t bulkChunkCount = 8;
inline constexpr size_t bulkImageSize = bulkChunkSize * bulkChunkCount;        // 3145728

// Byte 7 of a message.
enum class SysExCommand : uint8_t
{
    bulkData = 12,             // out: request; in: the bulk memory image
    bulkUpload = 13,           // out: one chunk of a bulk upload
    deviceInfoRequest = 14,
    setupRequest = 15,
    screenshotRequest = 16,
    statusRequest = 17,
    getPatch = 20,
    getPatchBank = 21,
    getPattern = 25,
    getPatternBank = 26,
    getSequence = 30,
    getSequenceBank = 31,
    screenshot = 40,           // in: uncompressed display image
    deviceInfo = 42,
    screenshotCompressed = 43,
    setupData = 45,
    patch = 50,
    patchBank = 51,
    pattern = 55,
    patternBank = 56,
    sequence = 60,
    sequenceBank = 61,
    status = 62,
    firmware = 70              // 'F': firmware chunks
};

// Payload size of a command's transfer in decoded bytes, without the 4 checksum bytes.
inline constexpr int64_t sysExPayloadNone = 0;     // a command message; no transfer
inline constexpr int64_t sysExPayloadAny = -1;     // any length (compressed screenshot, firmware)
inline constexpr int64_t sysExPayloadUnknown = -2; // not a command of the protocol

constexpr int64_t sysExPayloadSize (SysExCommand command) noexcept
{
    switch (command)
    {
        case SysExCommand::bulkData:             return (int64_t) bulkImageSize;
        case SysExCommand::bulkUpload:           return (int64_t) bulkChunkSize;
        case SysExCommand::deviceInfoRequest:
        case SysExCommand::setupRequest:
        case SysExCommand::screenshotRequest:
        case SysExCommand::statusRequest:
        case SysExCommand::getPatch:
        case SysExCommand::getPatchBank:
        case SysExCommand::getPattern:
        case SysExCommand::getPatternBank:
        case SysExCommand::getSequence:
        case SysExCommand::getSequenceBank:      return sysExPayloadNone;
        case SysExCommand::screenshot:           return 4096;
        case SysExCommand::deviceInfo:           return 256;
        case SysExCommand::screenshotCompressed: return sysExPayloadAny;
        case SysExCommand::setupData:            return 256;
        case SysExCommand::patch:                return 4096;
        case SysExCommand::patchBank:            return 204800;
        case SysExCommand::pattern:              return 2048;
        case SysExCommand::patternBank:          return 16384;
        case SysExCommand::sequence:             return 53248;
        case SysExCommand::sequenceBank:         return 425984;
        case SysExCommand::status:               return 16;
        case SysExCommand::firmware:             return sysExPayloadAny;
    }
    return sysExPayloadUnknown;
}

constexpr int64_t sysExPayloadSize (uint8_t command) noexcept
{
    return sysExPayloadSize ((SysExCommand) command);
}
