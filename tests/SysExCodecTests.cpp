/*
 * Tests the SysEx codec. packSysExData splits a payload into 64-byte pieces lettered G, H and I,
 * or a single J; the payload is the data followed by a four-byte checksum, zero when the length is
 * no multiple of four. Each piece has a header and seven-bit groups, each group led by an MSB
 * byte. unpackSysExData and SysExByteDecoder reverse the packing. Local helpers build seeded
 * random data, split streams at F7, rebuild packets as the synth sends them and form the expected
 * payload, and a slow reference packer checks the fast one byte for byte. Firmware chunks and
 * per-command payload sizes are checked as well.
 */
#include "SysExCodec.h"
#include "RecordCrc.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
// A fixed seed makes every run repeat; sevenBit masks each byte below 0x80, as the firmware test
// needs.
std::vector<uint8_t> randomBytes (size_t n, uint32_t seed, bool sevenBit = false)
{
    std::mt19937 rng (seed);
    std::vector<uint8_t> v (n);
    for (auto& b : v)
        b = (uint8_t) (rng() & (sevenBit ? 0x7F : 0xFF));
    return v;
}

struct Packet
{
    uint8_t letter;
    size_t offset; // of its F0 in the stream
    size_t size;   // F0 to F7 inclusive
};

// Splits a packet stream at its F7s (packed bytes never reach 0x80).
std::vector<Packet> splitPackets (const std::vector<uint8_t>& stream)
{
    std::vector<Packet> packets;
    size_t start = 0;
    for (size_t i = 0; i < stream.size(); ++i)
        if (stream[i] == sysExEnd)
        {
            // Byte 8 of the header is the packet's letter.
            packets.push_back ({ stream[start + 8], start, i + 1 - start });
            start = i + 1;
        }
    return packets;
}

std::vector<uint8_t> pack (const std::vector<uint8_t>& data, uint8_t command = 50,
                           uint8_t x1 = 126, uint8_t x2 = 3, uint8_t x3 = 0, uint8_t channel = 1)
{
    // 64 spare bytes filled with 0xEE expose any write past the returned length.
    std::vector<uint8_t> out (packedSysExSize (data.size()) + 64, 0xEE);
    const size_t n = packSysExData (out.data(), data.data(), data.size(), command, x1, x2, x3, 6, channel);
    EXPECT_EQ (n, packedSysExSize (data.size()));
    EXPECT_EQ (out[n], 0xEE) << "wrote past its result";
    out.resize (n);
    return out;
}

// What the synthesizer sends: the same packets, but with x1..x3 in every header.
std::vector<uint8_t> asReply (const std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> reply;
    for (const auto& p : splitPackets (stream))
    {
        const auto* b = stream.data() + p.offset;
        const bool hasExtra = p.letter == 'G' || p.letter == 'J';
        reply.insert (reply.end(), b, b + 9);
        if (hasExtra)
            reply.insert (reply.end(), b + 9, b + 12);
        else
            reply.insert (reply.end(), { 0x11, 0x22, 0x33 });
        const size_t body = hasExtra ? 12 : 9;
        reply.insert (reply.end(), b + body, b + p.size);
    }
    return reply;
}

std::vector<uint8_t> payloadOf (const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> payload (data);
    // A little-endian CRC follows data whose length is a multiple of four; other lengths get four
    // zero bytes.
    const uint32_t crc = data.size() % 4 == 0 ? computeRecordCrc (data.data(), data.size()) : 0u;
    for (int i = 0; i < 4; ++i)
        payload.push_back ((uint8_t) (crc >> (8 * i)));
    return payload;
}
} // namespace

TEST (SysExCodec, PacketLayoutBySize)
{
    struct Case
    {
        size_t dataBytes;
        std::string letters;
        std::vector<size_t> sizes; // first packets, then the last one
        size_t total;
    };

    const Case cases[] = {
        { 56, "J", { 82 }, 82 },
        { 60, "I", { 84 }, 84 },
        { 64, "GI", { 87, 15 }, 102 },
        { 4096, "G" + std::string (63, 'H') + "I", { 87, 84, 15 }, 5394 },
        { 0, "J", { 18 }, 18 },
        { 121, "GI", { 87, 9 + 61 + 9 + 1 }, 87 + 80 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("data bytes " + std::to_string (c.dataBytes));
        const auto data = randomBytes (c.dataBytes, 7);
        const auto stream = pack (data);
        const auto packets = splitPackets (stream);

        EXPECT_EQ (stream.size(), c.total);
        std::string letters;
        for (const auto& p : packets)
            letters += (char) p.letter;
        EXPECT_EQ (letters, c.letters);

        EXPECT_EQ (packets.front().size, c.sizes.front());
        EXPECT_EQ (packets.back().size, c.sizes.back());
        // Every middle packet is a full H piece, all of the same size.
        for (size_t i = 1; i + 1 < packets.size(); ++i)
            EXPECT_EQ (packets[i].size, c.sizes[1]);

        for (const auto& p : packets)
        {
            const uint8_t* b = stream.data() + p.offset;
            EXPECT_EQ (b[0], 0xF0);
            EXPECT_EQ (b[1], sysExManufacturerId[0]);
            EXPECT_EQ (b[2], sysExManufacturerId[1]);
            EXPECT_EQ (b[3], sysExManufacturerId[2]);
            // Byte 4 is the 6 passed to packSysExData, and byte 5 carries the channel.
            EXPECT_EQ (b[4], 6);
            EXPECT_EQ (b[5], 1);
            EXPECT_EQ (b[6], 0);
            EXPECT_EQ (b[7], 50);
            // Everything between F0 and F7 stays below 0x80, which is what lets splitPackets cut
            // at F7.
            for (size_t i = 1; i + 1 < p.size; ++i)
                EXPECT_LT (b[i], 0x80) << "byte " << i << " of a packet";
        }
    }
}

TEST (SysExCodec, ShortTransferBytesExactly)
{
    // 6 data bytes: no checksum (length not a multiple of 4), so the payload ends 00 00 00 00.
    // Top bits of 0x80, 0xFF and 0x81 land in MSB bits 6, 4 and 1.
    const std::vector<uint8_t> data { 0x80, 0x01, 0xFF, 0x7F, 0x00, 0x81 };
    const auto stream = pack (data, 45, 1, 2, 3, 0x13);

    // The first group takes 80 01 FF 7F 00 81 and the first checksum zero, so its MSB byte is
    // 0x40|0x10|0x02 = 0x52 and the low bits follow. The second group is an MSB of 0 and the last
    // three zeros. Channel 0x13 shows as 0x03.
    const std::vector<uint8_t> expected {
        0xF0, sysExManufacturerId[0], sysExManufacturerId[1], sysExManufacturerId[2], 0x06, 0x03, 0x00,
        45, 'J', 1, 2, 3,
        0x52, 0x00, 0x01, 0x7F, 0x7F, 0x00, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x00,
        0xF7
    };
    EXPECT_EQ (stream, expected);
}

TEST (SysExCodec, ChecksumClosesTheTransfer)
{
    for (size_t n : { (size_t) 4, (size_t) 256, (size_t) 4096, (size_t) 6, (size_t) 4097 })
    {
        SCOPED_TRACE (n);
        const auto data = randomBytes (n, (uint32_t) n);
        // Decoding writes the payload in place at the buffer's start and returns its length. Sizes
        // 6 and 4097 cover the zero checksum.
        auto reply = asReply (pack (data));
        const size_t decoded = unpackSysExData (reply.data(), reply.size());
        reply.resize (decoded);
        EXPECT_EQ (reply, payloadOf (data));
    }
}

TEST (SysExCodec, MatchesAPlainPackerByteForByte)
{
    // The packer written out the slow way: groups of seven, MSB bits taken from the seven
    // payload bytes at the group as far as the payload reaches, across piece ends.
    auto reference = [] (const std::vector<uint8_t>& data)
    {
        const auto payload = payloadOf (data);
        std::vector<uint8_t> out;
        for (size_t h = 0; h < payload.size(); h += 64)
        {
            const size_t m = std::min<size_t> (64, payload.size() - h);
            const bool last = h + m == payload.size();
            const char letter = last ? (payload.size() < 64 ? 'J' : 'I') : (h == 0 ? 'G' : 'H');
            out.insert (out.end(), { 0xF0, sysExManufacturerId[0], sysExManufacturerId[1], sysExManufacturerId[2],
                                     6, 1, 0, 13, (uint8_t) letter });
            if (letter == 'G' || letter == 'J')
                out.insert (out.end(), { 5, 6, 7 });
            for (size_t g = 0; g < m; g += 7)
            {
                uint8_t msb = 0;
                // The MSB byte looks past the piece's end, stopped only by the payload's end.
                for (size_t t = 0; t < 7 && h + g + t < payload.size(); ++t)
                    if (payload[h + g + t] & 0x80)
                        msb |= (uint8_t) (0x40 >> t);
                out.push_back (msb);
                // Data bytes stop at the piece end, so the last group of a piece can be shorter
                // than its MSB byte covers.
                for (size_t t = 0; t < 7 && g + t < m; ++t)
                    out.push_back (payload[h + g + t] & 0x7F);
            }
            out.push_back (0xF7);
        }
        return out;
    };

    for (size_t n : { (size_t) 3, (size_t) 57, (size_t) 100, (size_t) 4096, (size_t) 4099 })
    {
        SCOPED_TRACE (n);
        const auto data = randomBytes (n, 1234 + (uint32_t) n);
        // Sizes 3, 57 and 100 each give a single J piece, and 4099 gives a zero checksum.
        EXPECT_EQ (pack (data, 13, 5, 6, 7), reference (data));
    }
}

TEST (SysExCodec, MsbByteLooksAcrossThePieceEnd)
{
    // A 64-byte piece ends in a one-byte group whose MSB byte also covers the next piece's
    // first six bytes; the end of the payload stops it.
    const std::vector<uint8_t> data (4096, 0xFF);
    const auto stream = pack (data);
    const auto packets = splitPackets (stream);

    const uint8_t* first = stream.data() + packets[0].offset + 12;
    // Offset 72 after the G header is the MSB byte of the group at payload byte 63. It covers
    // bytes 63 to 69, six of them in the next piece, all 0xFF, so all seven bits are set. Offset
    // 73 holds byte 63's low bits.
    EXPECT_EQ (first[72], 0x7F);
    EXPECT_EQ (first[73], 0x7F);

    // Last piece: the four checksum bytes.
    const uint32_t crc = computeRecordCrc (data.data(), data.size());
    uint8_t msb = 0;
    for (int t = 0; t < 4; ++t)
        msb |= (uint8_t) ((((crc >> (8 * t)) & 0xFF) & 0x80) >> (t + 1));
    EXPECT_EQ (stream[packets.back().offset + 9], msb);
}

TEST (SysExCodec, UnpackIgnoresMsbBitsBeyondThePacket)
{
    // A reply built by hand: every packet carries a 12-byte header, and every MSB bit that
    // describes a byte beyond its packet is set, as a careless or adversarial sender might.
    for (size_t n : { (size_t) 4, (size_t) 5, (size_t) 60, (size_t) 63, (size_t) 64, (size_t) 65, (size_t) 200, (size_t) 4100 })
    {
        SCOPED_TRACE (n);
        const auto payload = randomBytes (n, 99 + (uint32_t) n);
        std::vector<uint8_t> reply;

        for (size_t h = 0; h < n; h += 64)
        {
            const size_t m = std::min<size_t> (64, n - h);
            // Every packet gets an 'H' letter and a 12-byte header, unlike the stream that pack
            // writes.
            reply.insert (reply.end(), { 0xF0, 0x00, 0x7B, 0x6B, 6, 1, 0, 50, 'H', 0x7F, 0x7F, 0x7F });
            for (size_t g = 0; g < m; g += 7)
            {
                uint8_t msb = 0;
                for (size_t t = 0; t < 7; ++t)
                {
                    const bool inPacket = g + t < m;
                    // Bits for positions past the packet's end are set on purpose; both decoders
                    // must drop them.
                    if (! inPacket || (payload[h + g + t] & 0x80))
                        msb |= (uint8_t) (0x40 >> t);
                }
                reply.push_back (msb);
                for (size_t t = 0; t < 7 && g + t < m; ++t)
                    reply.push_back (payload[h + g + t] & 0x7F);
            }
            reply.push_back (0xF7);
        }

        // The per-byte decoder must agree with the in-place one.
        std::vector<uint8_t> byByte;
        SysExByteDecoder decoder;
        size_t position = 0;
        // Starts after the first header. At each F7, p += 12 and the loop's ++p skip the F7 and
        // the next header, and position restarts for the new packet.
        for (size_t p = 12; p < reply.size(); ++p)
        {
            if (reply[p] == 0xF7)
            {
                p += 12;
                position = 0;
                continue;
            }
            const uint32_t v = decoder.unpackSysExByte (reply[p], position++);
            // noByte marks a position that yields no data byte, such as an MSB byte.
            if (v != SysExByteDecoder::noByte)
                byByte.push_back ((uint8_t) v);
        }
        EXPECT_EQ (byByte, payload);

        const size_t decoded = unpackSysExData (reply.data(), reply.size());
        reply.resize (decoded);
        EXPECT_EQ (reply, payload);
    }
}

TEST (SysExCodec, UnpackRejectsTooShortAndStopsAtTheEnd)
{
    std::vector<uint8_t> tiny (15, 0);
    // A 15-byte input decodes to no bytes.
    EXPECT_EQ (unpackSysExData (tiny.data(), tiny.size()), 0u);

    // A reply cut inside its packed bytes (no closing F7) gives what arrived, no more.
    const auto data = randomBytes (100, 5);
    auto reply = asReply (pack (data));
    // 12 header bytes and 40 packed ones: five groups of an MSB byte and seven data bytes give 35.
    const size_t cut = 12 + 40;
    EXPECT_EQ (unpackSysExData (reply.data(), cut), 35u);
}

TEST (SysExCodec, FirmwareChunks)
{
    const auto firmware = randomBytes (256, 3, true);
    const size_t count = firmwareChunkCount (firmware.size());
    // 256 bytes give four full 64-byte chunks and a fifth, empty 'I' chunk that closes the
    // transfer.
    ASSERT_EQ (count, 5u);

    // 77 = 12-byte header + 64 + F7, 74 = 9 + 64 + 1, and 10 is the empty closing chunk.
    const size_t sizes[] = { 77, 74, 74, 74, 10 };
    const char letters[] = { 'G', 'H', 'H', 'H', 'I' };

    for (size_t i = 0; i < count; ++i)
    {
        SCOPED_TRACE (i);
        const auto chunk = buildFirmwareChunk (i, firmware.data(), firmware.size(), count, 6, 0x21);
        ASSERT_EQ (chunk.size(), sizes[i]);
        EXPECT_EQ (chunk[0], 0xF0);
        EXPECT_EQ (chunk[4], 6);
        // Byte 5 is 0x01 for channel 0x21, and byte 7 marks a firmware chunk.
        EXPECT_EQ (chunk[5], 0x01);
        EXPECT_EQ (chunk[7], 'F');
        EXPECT_EQ (chunk[8], letters[i]);
        EXPECT_EQ (chunk.back(), 0xF7);

        const size_t body = i == 0 ? 12 : 9;
        if (i == 0)
        {
            EXPECT_EQ (std::vector<uint8_t> (chunk.begin() + 9, chunk.begin() + 12), std::vector<uint8_t> (3, 0));
        }
        // The firmware is already seven-bit, so chunks carry it unpacked, with no MSB bytes.
        EXPECT_EQ (std::vector<uint8_t> (chunk.begin() + (long) body, chunk.end() - 1),
                   std::vector<uint8_t> (firmware.begin() + (long) std::min<size_t> (i * 64, 256),
                                         firmware.begin() + (long) std::min<size_t> (i * 64 + 64, 256)));
    }

    // A length that is no multiple of 64 ends with a short 'I' chunk.
    const size_t odd = firmwareChunkCount (200);
    // 200 bytes give three full chunks and a final 8-byte 'I' chunk, with no empty chunk after it:
    // 9 + 8 + 1 bytes.
    ASSERT_EQ (odd, 4u);
    const auto last = buildFirmwareChunk (3, firmware.data(), 200, odd, 6, 1);
    EXPECT_EQ (last.size(), 9u + 8u + 1u);
    EXPECT_EQ (last[8], 'I');
}

TEST (SysExCodec, PayloadSizes)
{
    // Known commands have fixed sizes; sysExPayloadAny, sysExPayloadNone and sysExPayloadUnknown
    // mark the other cases.
    EXPECT_EQ (sysExPayloadSize (SysExCommand::patch), 4096);
    EXPECT_EQ (sysExPayloadSize (SysExCommand::bulkUpload), 393216);
    EXPECT_EQ (sysExPayloadSize (SysExCommand::bulkData), 3145728);
    EXPECT_EQ (sysExPayloadSize (SysExCommand::status), 16);
    EXPECT_EQ (sysExPayloadSize (SysExCommand::screenshotCompressed), sysExPayloadAny);
    EXPECT_EQ (sysExPayloadSize (SysExCommand::getPatchBank), sysExPayloadNone);
    EXPECT_EQ (sysExPayloadSize ((uint8_t) 99), sysExPayloadUnknown);

    // Bytes inside a SysEx message must stay below 0x80.
    for (uint8_t b : sysExManufacturerId)
        EXPECT_LT (b, 0x80);
}
