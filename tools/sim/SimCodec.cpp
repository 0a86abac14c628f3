/*
 * Implements the byte-level rules both sides of the simulated protocol share. Data carries a
 * 32-bit checksum computed word by word, and the checksum is appended little-endian to a payload.
 * packPiece() turns 8-bit bytes into SysEx-safe 7-bit groups, and unpackPiece() reverses it.
 * buildReply() splits a checksummed payload into lettered packets, each with the same header and
 * one packed piece.
 */
#include "SimCodec.h"

#include <algorithm>

uint32_t SimCodec::wordCrc (const uint8_t* data, size_t length) noexcept
{
    // Without reflection the register is fed most significant bit first, so a whole 32-bit
    // word fed MSB first can be XOR-ed into the register at once and then shifted through.
    uint32_t crc = 0xFFFFFFFFu;
    // Only whole 4-byte words count; trailing bytes beyond a multiple of 4 are never fed. Each
    // word is read little-endian before being XOR-ed in.
    for (size_t i = 0; i + 4 <= length; i += 4)
    {
        const uint32_t word = (uint32_t) data[i] | ((uint32_t) data[i + 1] << 8)
                              | ((uint32_t) data[i + 2] << 16) | ((uint32_t) data[i + 3] << 24);
        crc ^= word;
        for (int bit = 0; bit < 32; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

uint32_t SimCodec::transferCrc (const uint8_t* data, size_t length) noexcept
{
    // A length that is not a multiple of 4 has no defined checksum and gets 0, so a 4097-byte
    // payload always carries 0.
    return length % 4 == 0 ? wordCrc (data, length) : 0;
}

SimCodec::Bytes SimCodec::withTransferCrc (const uint8_t* data, size_t length)
{
    Bytes payload (data, data + length);
    const uint32_t crc = transferCrc (data, length);
    for (int i = 0; i < 4; ++i)
        payload.push_back ((uint8_t) (crc >> (8 * i)));
    return payload;
}

void SimCodec::packPiece (const uint8_t* piece, size_t count, size_t available, MsbFill fill, Bytes& out)
{
    // Each group of up to 7 bytes is preceded by one byte holding their top bits, the first byte's
    // at 0x40. Ten bytes thus become 2 + 10 = 12.
    for (size_t group = 0; group < count; group += 7)
    {
        const size_t inPiece = std::min<size_t> (7, count - group);
        uint8_t msb = 0;
        for (size_t k = 0; k < 7; ++k)
        {
            bool top = false;
            // In a short last group, the unused bit positions depend on fill: ones sets them,
            // followingBytes takes the top bits of payload bytes past the piece (up to available),
            // and zeros leaves them clear.
            if (k < inPiece)
                top = (piece[group + k] & 0x80) != 0;
            else if (fill == MsbFill::ones)
                top = true;
            else if (fill == MsbFill::followingBytes && group + k < available)
                top = (piece[group + k] & 0x80) != 0;
            if (top)
                msb |= (uint8_t) (0x40 >> k);
        }
        out.push_back (msb);
        for (size_t k = 0; k < inPiece; ++k)
            out.push_back ((uint8_t) (piece[group + k] & 0x7F));
    }
}

void SimCodec::unpackPiece (const uint8_t* packed, size_t count, Bytes& out)
{
    uint8_t msb = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // Every 8 packed bytes start with a top-bit byte. Bits for positions past the end of a
        // short group are never read, so the fill choice does not change the decoded bytes.
        const size_t inGroup = i % 8;
        if (inGroup == 0)
            msb = packed[i];
        else
            out.push_back ((uint8_t) ((packed[i] & 0x7F) | (((msb >> (7 - inGroup)) & 1) << 7)));
    }
}

std::vector<SimCodec::Bytes> SimCodec::buildReply (const ManufacturerId& id, uint8_t model, uint8_t channel,
                                                   uint8_t command, uint8_t x1, uint8_t x2, uint8_t x3,
                                                   const Bytes& payload, MsbFill fill)
{
    std::vector<Bytes> packets;
    const size_t total = payload.size();
    size_t at = 0;
    // A single-piece payload goes out marked letterLast, since last is tested before the
    // first-packet case. Only multi-packet replies begin with letterFirst.
    do
    {
        const size_t count = std::min (pieceSize, total - at);
        const bool last = at + count >= total;
        Bytes packet { 0xF0, id[0], id[1], id[2], model, (uint8_t) (channel & 0x0F), 0x00, command,
                       last ? letterLast : (at == 0 ? letterFirst : letterMiddle),
                       (uint8_t) (x1 & 0x7F), (uint8_t) (x2 & 0x7F), (uint8_t) (x3 & 0x7F) };
        packPiece (payload.data() + at, count, total - at, fill, packet);
        packet.push_back (0xF7);
        packets.push_back (std::move (packet));
        at += count;
    } while (at < total);
    return packets;
}
