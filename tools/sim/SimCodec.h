#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The simulated synthesizer's side of the wire format: its own checksum, its own 7-bit packer
// for the replies it sends and its own unpacker for the packets it receives. Written apart
// from the plug-in's codec on purpose, so that tests which pair the two catch a fault in
// either. Stateless; every function may be called from any thread.
class SimCodec
{
public:
    using Bytes = std::vector<uint8_t>;
    using ManufacturerId = std::array<uint8_t, 3>;

    static constexpr uint8_t letterFirst = 'G';
    static constexpr uint8_t letterMiddle = 'H';
    static constexpr uint8_t letterLast = 'I';
    static constexpr uint8_t letterOnly = 'J';
    static constexpr size_t pieceSize = 64;
    static constexpr size_t replyHeaderSize = 12;

    // What the unused bits of a piece's last MSB byte carry. The synthesizer's firmware is
    // free to put anything there, so the sim can send the kind a receiver must ignore.
    enum class MsbFill
    {
        followingBytes, // top bits of the payload bytes that come next, as a packer over the whole payload makes them
        zeros,
        ones
    };

    // CRC-32/MPEG-2 over the data read as 32-bit little-endian words, each word most
    // significant byte first. A trailing partial word is not covered.
    static uint32_t wordCrc (const uint8_t* data, size_t length) noexcept;

    // The checksum that closes a transfer: wordCrc, or 0 when the length is not a multiple of 4.
    static uint32_t transferCrc (const uint8_t* data, size_t length) noexcept;

    // data followed by its transfer checksum, lowest byte first.
    static Bytes withTransferCrc (const uint8_t* data, size_t length);

    // 7-bit groups of one piece: an MSB byte (bit 6 = top bit of the group's first byte) then
    // up to seven bytes AND 0x7F. `available` is how many payload bytes exist from `piece` on
    // (at least `count`); MsbFill::followingBytes reads up to six of them past the piece.
    static void packPiece (const uint8_t* piece, size_t count, size_t available, MsbFill fill, Bytes& out);

    // Inverse of packPiece over one packet's packed bytes; groups restart at `packed`.
    static void unpackPiece (const uint8_t* packed, size_t count, Bytes& out);

    // A reply as the synthesizer sends it: the payload (data and checksum) cut into 64-byte
    // pieces, every packet with the 12-byte header; letters G, H..., and always a final I
    // (a payload of one piece is a single I packet).
    static std::vector<Bytes> buildReply (const ManufacturerId& id, uint8_t model, uint8_t channel,
                                          uint8_t command, uint8_t x1, uint8_t x2, uint8_t x3,
                                          const Bytes& payload, MsbFill fill);
};
