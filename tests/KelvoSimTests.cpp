// The simulated synthesizer, checked against small reference helpers written here from the
// wire format (not against the sim's own codec and not against the plug-in's).

#include "KelvoSim.h"
#include "SimCodec.h"
#include "SimFieldMap.h"
#include "SimRecord.h"
#include "SimScreenEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>

namespace
{
using Bytes = std::vector<uint8_t>;
using Packets = std::vector<Bytes>;

// Manufacturer ID put into every packet built here and given to each sim, so the sim treats them
// as addressed to it.
const KelvoSim::ManufacturerId testId { 0x00, 0x21, 0x3B };

// CRC-32/MPEG-2 one byte at a time over each little-endian word's bytes in reverse order.
uint32_t referenceCrc (const uint8_t* data, size_t length)
{
    // Lengths that are not a whole number of 4-byte words give 0 instead of a checksum.
    if (length % 4 != 0)
        return 0;
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t w = 0; w < length; w += 4)
        for (int k = 3; k >= 0; --k)
        {
            // Feeding k = 3 down to 0 processes the word's highest byte first. For bytes b0 b1 b2
            // b3 the register sees b3, b2, b1, b0, which is the little-endian word's value most
            // significant bit first.
            crc ^= (uint32_t) data[w + (size_t) k] << 24;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : (crc << 1);
        }
    return crc;
}

// Reads four bytes least significant first, matching how the checksum is appended and how records
// store words.
uint32_t le32 (const uint8_t* p)
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

// A 10-byte request: F0, the three ID bytes, 6, 1, 0, the command, one argument and F7.
Bytes command (uint8_t cmd, uint8_t argument = 0)
{
    return { 0xF0, testId[0], testId[1], testId[2], 6, 1, 0, cmd, argument, 0xF7 };
}

// Packets as the plug-in sends a transfer: 'G' with x1..x3, 'H' and 'I' without, a single
// 'J' with them for a payload under 64 bytes, a single 'I' for exactly 64.
Packets packAsPlugIn (uint8_t cmd, uint8_t x1, uint8_t x2, uint8_t x3, const Bytes& data, bool spoilCrc = false)
{
    // The checksum is appended little-endian. spoilCrc flips its top bit, so only the last payload
    // byte differs.
    Bytes payload = data;
    uint32_t crc = referenceCrc (data.data(), data.size());
    if (spoilCrc)
        crc ^= 0x80000000u;
    for (int i = 0; i < 4; ++i)
        payload.push_back ((uint8_t) (crc >> (8 * i)));

    Packets packets;
    // Example: a 4096-byte patch plus its 4 checksum bytes is 4100 bytes, giving 65 pieces: 'G',
    // 63 'H' and an 'I' with 4 bytes. Exactly 64 bytes make one piece that is first and last but
    // not under 64, so it is sent as 'I'.
    for (size_t at = 0; at < payload.size(); at += 64)
    {
        const size_t n = std::min<size_t> (64, payload.size() - at);
        const bool first = at == 0, last = at + n == payload.size();
        const uint8_t letter = last ? (first && payload.size() < 64 ? 'J' : 'I') : (first ? 'G' : 'H');
        Bytes p { 0xF0, testId[0], testId[1], testId[2], 6, 1, 0, cmd, letter };
        if (letter == 'G' || letter == 'J')
            p.insert (p.end(), { x1, x2, x3 });
        // Each group of up to 7 bytes is led by a byte collecting their top bits, with bit 6 for
        // the group's first byte down to bit 0 for its seventh; a 0x80 at k = 0 sets 0x40 there
        // and is sent as 0x00.
        for (size_t g = 0; g < n; g += 7)
        {
            const size_t msbAt = p.size();
            p.push_back (0);
            for (size_t k = 0; k < 7 && g + k < n; ++k)
            {
                const uint8_t b = payload[at + g + k];
                p[msbAt] |= (uint8_t) ((b >> 7) << (6 - k));
                p.push_back (b & 0x7F);
            }
        }
        p.push_back (0xF7);
        packets.push_back (p);
    }
    return packets;
}

// Reads a reply as the plug-in's parser does: 12-byte header on every packet, groups
// restarting in each packet. Checks the framing on the way.
struct Reply
{
    uint8_t command = 0;
    Bytes decoded; // data and checksum
    std::string letters;

    // Drops the trailing four checksum bytes; decoded must hold at least four.
    Bytes data() const { return Bytes (decoded.begin(), decoded.end() - 4); }
    // The size check keeps an empty or short reply from indexing before the buffer.
    bool crcOk() const { return decoded.size() >= 4 && le32 (&decoded[decoded.size() - 4]) == referenceCrc (decoded.data(), decoded.size() - 4); }
};

Reply readReply (const Packets& packets)
{
    Reply r;
    for (const auto& p : packets)
    {
        // 13 is the 12-byte header plus the closing F7.
        EXPECT_GE (p.size(), 13u);
        EXPECT_EQ (p.front(), 0xF0);
        EXPECT_EQ (p.back(), 0xF7);
        EXPECT_TRUE (std::equal (testId.begin(), testId.end(), p.begin() + 1));
        EXPECT_EQ (p[4], 6);
        EXPECT_EQ (p[5], 1);
        EXPECT_EQ (p[6], 0);
        // Every byte between F0 and F7 must be 7-bit, as SysEx requires.
        EXPECT_TRUE (std::all_of (p.begin() + 1, p.end() - 1, [] (uint8_t b) { return b < 0x80; }));
        r.command = p[7];
        r.letters.push_back ((char) p[8]);
        uint8_t msb = 0;
        // Decoding starts after the 12-byte header and stops before F7. g counts bytes within the
        // packet, so groups restart in each one: every eighth byte (g % 8 == 0) is a top-bit byte,
        // and shifting it left by g % 8 moves bit 6 to the top for the group's first data byte.
        for (size_t i = 12, g = 0; i + 1 < p.size(); ++i, ++g)
        {
            if (g % 8 == 0)
                msb = p[i];
            else
                r.decoded.push_back ((uint8_t) (p[i] | (((msb << (g % 8)) & 0x80))));
        }
    }
    return r;
}

// One packet is "I"; otherwise 'G', packets - 2 'H' and 'I', so 65 gives "G" + 63 'H' + "I". This
// helper never expects 'J'.
std::string expectedLetters (size_t packets)
{
    if (packets == 1)
        return "I";
    return "G" + std::string (packets - 2, 'H') + "I";
}

// The nibble code as a decoder reads it, written from its table.
Bytes referenceScreenDecode (const Bytes& in, bool* usedBareLiteral = nullptr)
{
    // Nibbles are read low nibble first within each byte. Positions past the input read as 0.
    const auto nib = [&] (size_t j) -> int { return j / 2 < in.size() ? (j % 2 ? in[j / 2] >> 4 : in[j / 2] & 15) : 0; };
    static const uint8_t values[7] = { 0x00, 0xFF, 0x0F, 0xF0, 0x10, 0x01, 0x11 };
    Bytes out;
    size_t j = 0;
    // Output is capped at 4096 bytes, one screen, even if codes remain.
    while (j < 2 * in.size() && out.size() < 4096)
    {
        const int c = nib (j);
        const int sel = c & 7;
        // The low three bits pick a value from the table, except 7, which takes a literal from the
        // next two nibbles, high one first.
        const uint8_t x = sel == 7 ? (uint8_t) (nib (j + 2) * 16 + nib (j + 3)) : values[sel];
        if (c & 8)
        {
            // With bit 8 set the code is a run of nib(j + 1) + 1 copies, taking two nibbles plus
            // two more for a literal.
            for (int r = 0; r <= nib (j + 1) && out.size() < 4096; ++r)
                out.push_back (x);
            j += sel == 7 ? 4 : 2;
        }
        else
        {
            // A literal code without the run bit still emits the literal but advances only one
            // nibble. It is reported through usedBareLiteral so the encoder can be shown never to
            // use it.
            if (sel == 7 && usedBareLiteral != nullptr)
                *usedBareLiteral = true;
            out.push_back (x);
            j += 1;
        }
    }
    return out;
}

Bytes randomBytes (size_t n, uint32_t seed)
{
    // The same seed gives the same bytes; each 32-bit output is cut to its low byte.
    std::mt19937 rng (seed);
    Bytes b (n);
    for (auto& x : b)
        x = (uint8_t) rng();
    return b;
}

// Feeds packets one at a time and concatenates whatever replies each one produces.
Packets send (KelvoSim& sim, const Packets& packets)
{
    Packets replies;
    for (const auto& p : packets)
    {
        auto r = sim.receive (p);
        replies.insert (replies.end(), r.begin(), r.end());
    }
    return replies;
}

// Copies n bytes starting at from.
Bytes slice (const Bytes& b, size_t from, size_t n) { return Bytes (b.begin() + (long) from, b.begin() + (long) (from + n)); }
} // namespace

//==============================================================================================
TEST (SimCodec, ChecksumAndReplyFraming)
{
    const uint8_t abcd[] = { 'a', 'b', 'c', 'd' };
    // The sim's word checksum is pinned to a fixed value for a known four-byte input.
    EXPECT_EQ (SimCodec::wordCrc (abcd, 4), 0xA62F1C36u);
    const Bytes six = randomBytes (6, 1);
    // Six bytes are not a whole number of words and are expected to give 0, as referenceCrc does.
    EXPECT_EQ (SimCodec::transferCrc (six.data(), 6), 0u);
    const Bytes big = randomBytes (4096, 2);
    // On 4096 random bytes the sim's checksum must agree with the reference written here.
    EXPECT_EQ (SimCodec::wordCrc (big.data(), big.size()), referenceCrc (big.data(), big.size()));

    // A 4096-byte record: 64 full pieces of 74 packed bytes and one of the 4 checksum bytes.
    const auto packets = SimCodec::buildReply (testId, 6, 1, 50, 1, 2, 3, SimCodec::withTransferCrc (big.data(), big.size()),
                                               SimCodec::MsbFill::followingBytes);
    ASSERT_EQ (packets.size(), 65u);
    // A 64-byte piece is 9 full groups of 7 plus one byte, so 10 top-bit bytes and 74 packed
    // bytes; 12 header bytes + 74 + F7 = 87.
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ (packets[i].size(), 87u);
    // The last piece holds the 4 checksum bytes: 1 top-bit byte + 4 + 12 header + F7 = 18.
    EXPECT_EQ (packets[64].size(), 18u);
    // A middle packet still carries x1 at byte 9 and x3 at byte 11, which is why readReply skips a
    // 12-byte header on every packet.
    EXPECT_EQ (packets[10][9], 1);
    EXPECT_EQ (packets[10][11], 3);
    const Reply r = readReply (packets);
    EXPECT_EQ (r.letters, expectedLetters (65));
    EXPECT_EQ (r.data(), big);
    EXPECT_TRUE (r.crcOk());
}

TEST (SimCodec, UnusedMsbBitsNeverLeakIntoTheData)
{
    // Every byte with its top bit set, so that "following bytes" and "ones" fill the spare bits.
    for (size_t n : { 1u, 6u, 7u, 60u, 61u, 64u, 65u, 255u })
        for (auto fill : { SimCodec::MsbFill::followingBytes, SimCodec::MsbFill::zeros, SimCodec::MsbFill::ones })
        {
            Bytes data (n, 0x80);
            // Every third byte is 0x05 so the top-bit bytes mix set and clear bits.
            for (size_t i = 0; i < n; i += 3)
                data[i] = 0x05;
            const Reply r = readReply (SimCodec::buildReply (testId, 6, 1, 43, 0, 0, 0, SimCodec::withTransferCrc (data.data(), n), fill));
            EXPECT_EQ (r.data(), data) << n;
            // The packet count is (n + 4 + 63) / 64; n = 61 gives 128 / 64 = 2, so "GI".
            EXPECT_EQ (r.letters, expectedLetters ((n + 4 + 63) / 64));
        }
}

TEST (SimScreenEncoder, DecodesBackExactlyUsingOnlyUnambiguousCodes)
{
    Bytes runs (4096);
    // Runs of 0x11 every third block of 17 bytes; elsewhere 0x5A or 0x00, switching every 33
    // bytes.
    for (size_t i = 0; i < runs.size(); ++i)
        runs[i] = (uint8_t) ((i / 17) % 3 == 0 ? 0x11 : (i / 33) % 2 ? 0x5A : 0x00);
    Bytes literals (4096);
    // Values 0x20 to 0xE7 in a cycle, so neighbours are never equal and no run can form.
    for (size_t i = 0; i < literals.size(); ++i)
        literals[i] = (uint8_t) (0x20 + i % 200);

    const std::vector<std::pair<const char*, Bytes>> images {
        { "dark", Bytes (4096, 0x00) },
        { "bright", Bytes (4096, 0xFF) },
        { "runs of 17 and 33", runs },
        { "all literals", literals },
        { "noise", randomBytes (4096, 7) },
    };
    for (const auto& [name, image] : images)
    {
        const Bytes packed = SimScreenEncoder::encode (image.data());
        bool bare = false;
        EXPECT_EQ (referenceScreenDecode (packed, &bare), image) << name;
        // The encoder must reach each image using only run codes and single table values, never a
        // literal without the run bit.
        EXPECT_FALSE (bare) << name;
    }
    // Each 0xF9 byte is low nibble 9, a run (bit 8) of values[1], followed by high nibble 15,
    // which gives 15 + 1 copies.
    EXPECT_EQ (SimScreenEncoder::encode (Bytes (4096, 0xFF).data()), Bytes (256, 0xF9)); // 0xFF repeated 16 times, 256 times
}

//==============================================================================================
TEST (KelvoSim, AnswersEveryRequestWithItsReplyCommandAndLength)
{
    struct Case
    {
        uint8_t cmd, arg;
        bool compressedScreen;
        uint8_t replyCmd;
        size_t length; // 0: any
    };
    // Request 16 answers as 40 with 4096 bytes when uncompressed, or as 43 with a length that
    // depends on the screen when compressed. Each other request has a fixed reply command and
    // length.
    const Case cases[] = {
        { 12, 0, true, 12, 3145728 }, { 14, 0, true, 42, 256 },   { 15, 0, true, 45, 256 },
        { 16, 0, false, 40, 4096 },   { 16, 0, true, 43, 0 },     { 17, 1, true, 62, 16 },
        { 20, 0, true, 50, 4096 },    { 21, 9, true, 51, 204800 }, { 25, 0, true, 55, 2048 },
        { 26, 6, true, 56, 16384 },   { 30, 0, true, 60, 53248 }, { 31, 1, true, 61, 425984 },
    };
    KelvoSim sim (testId);
    for (const auto& c : cases)
    {
        // Compression is set per case because request 16 appears once each way.
        sim.setCompressedScreenshots (c.compressedScreen);
        const Packets packets = sim.receive (command (c.cmd, c.arg));
        ASSERT_FALSE (packets.empty()) << int (c.cmd);
        const Reply r = readReply (packets);
        EXPECT_EQ (r.command, c.replyCmd);
        if (c.length != 0)
        {
            EXPECT_EQ (r.decoded.size(), c.length + 4) << int (c.cmd);
        }
        EXPECT_EQ (r.letters, expectedLetters (packets.size())) << int (c.cmd);
        EXPECT_TRUE (r.crcOk()) << int (c.cmd);
    }
    // Every request is recorded once in order; index 5 is the {17, 1} case.
    ASSERT_EQ (sim.receivedCommands().size(), std::size (cases));
    EXPECT_EQ (sim.receivedCommands()[5].command, 17);
    EXPECT_EQ (sim.receivedCommands()[5].argument, 1);

    // Banks beyond the synthesizer's and commands it does not know get no answer.
    for (auto [cmd, arg] : { std::pair<uint8_t, uint8_t> { 21, 10 }, { 26, 7 }, { 31, 2 }, { 99, 0 }, { 40, 0 } })
        EXPECT_TRUE (sim.receive (command (cmd, arg)).empty()) << int (cmd);
}

TEST (KelvoSim, ReplyContentsFollowItsState)
{
    KelvoSim sim (testId);
    const Bytes patch = readReply (sim.receive (command (20))).data();
    EXPECT_EQ (patch, sim.currentPatch());
    EXPECT_TRUE (SimRecord::isValid (SimRecord::Kind::patch, patch.data()));

    const Bytes status = readReply (sim.receive (command (17))).data();
    // Status bytes 4..7 equal the reference checksum of patch bytes 8..4095 (4088 bytes) and also
    // the patch's own bytes 4..7.
    EXPECT_EQ (le32 (&status[4]), referenceCrc (patch.data() + 8, 4088));
    EXPECT_EQ (le32 (&status[4]), le32 (&patch[4]));

    const Bytes info = readReply (sim.receive (command (14))).data();
    // The info word at 120 is pinned, and the 16-bit value at 124 must be at least 2.
    EXPECT_EQ (le32 (&info[120]), 0x39FA790Bu);
    EXPECT_GE (info[124] | (info[125] << 8), 2);
    // Info bytes 146..161 must equal patch bytes 8..23.
    EXPECT_EQ (slice (info, 146, 16), slice (patch, 8, 16));

    sim.setCompressedScreenshots (false);
    EXPECT_EQ (readReply (sim.receive (command (16))).data(), sim.screen());
    sim.setCompressedScreenshots (true);
    sim.setPixel (5, 7, 9);
    EXPECT_EQ (referenceScreenDecode (readReply (sim.receive (command (16))).data()), sim.screen());
    // The screen holds two pixels per byte and 128 per row. Index 7 * 128 + 5 = 901 is odd, so
    // value 9 sits in the high nibble of byte 450.
    EXPECT_EQ (sim.screen()[(7 * 128 + 5) / 2] >> 4, 9);

    for (int bank : { 0, 9 })
    {
        const Bytes records = readReply (sim.receive (command (21, (uint8_t) bank))).data();
        EXPECT_EQ (records, sim.patchBank (bank));
        // Each bank reply is 50 records of 4096 bytes (204800), and each record must pass the
        // patch check.
        for (size_t slot = 0; slot < 50; ++slot)
            EXPECT_TRUE (SimRecord::isValid (SimRecord::Kind::patch, &records[slot * 4096]));
    }
    const Bytes sequences = readReply (sim.receive (command (31, 1))).data();
    for (size_t slot = 0; slot < 8; ++slot)
        EXPECT_TRUE (SimRecord::isValid (SimRecord::Kind::sequence, &sequences[slot * 53248]));
    EXPECT_TRUE (SimRecord::isValid (SimRecord::Kind::pattern, sim.currentPattern().data()));
}

//==============================================================================================
TEST (KelvoSim, StoresTransfersAndSendsThemBack)
{
    struct Case
    {
        uint8_t cmd, x1, x2;
        size_t size;
        uint8_t request, requestArg;
        // Returns the sim's copy that the transfer should replace, compared with the sent data.
        const Bytes& (*state) (const KelvoSim&);
    };
    const Case cases[] = {
        { 50, 126, 0, 4096, 20, 0, [] (const KelvoSim& s) -> const Bytes& { return s.currentPatch(); } },
        { 51, 4, 0, 204800, 21, 4, [] (const KelvoSim& s) -> const Bytes& { return s.patchBank (4); } },
        { 55, 126, 14, 2048, 25, 0, [] (const KelvoSim& s) -> const Bytes& { return s.currentPattern(); } },
        { 56, 6, 0, 16384, 26, 6, [] (const KelvoSim& s) -> const Bytes& { return s.patternBank (6); } },
        { 60, 126, 0, 53248, 30, 0, [] (const KelvoSim& s) -> const Bytes& { return s.currentSequence(); } },
        { 61, 1, 0, 425984, 31, 1, [] (const KelvoSim& s) -> const Bytes& { return s.sequenceBank (1); } },
        { 45, 0, 0, 256, 15, 0, [] (const KelvoSim& s) -> const Bytes& { return s.setupData(); } },
    };
    KelvoSim sim (testId);
    uint32_t seed = 100;
    for (const auto& c : cases)
    {
        const Bytes data = randomBytes (c.size, ++seed);
        // The sim sends nothing back for a transfer; acceptance is read from receivedTransfers.
        EXPECT_TRUE (send (sim, packAsPlugIn (c.cmd, c.x1, c.x2, 0, data)).empty());
        ASSERT_FALSE (sim.receivedTransfers().empty());
        const auto& t = sim.receivedTransfers().back();
        EXPECT_EQ (t.command, c.cmd);
        EXPECT_EQ (t.x1, c.x1);
        EXPECT_EQ (t.x2, c.x2);
        EXPECT_EQ (t.length, c.size);
        // Checksum and length must be correct and the data stored.
        EXPECT_TRUE (t.crcOk && t.lengthOk && t.stored) << int (c.cmd);
        EXPECT_EQ (c.state (sim), data) << int (c.cmd);
        // Requesting the item back must return exactly what was sent.
        EXPECT_EQ (readReply (sim.receive (command (c.request, c.requestArg))).data(), data) << int (c.cmd);
    }
    EXPECT_EQ (sim.crcErrorCount(), 0);
    EXPECT_EQ (sim.lengthErrorCount(), 0);
}

TEST (KelvoSim, RefusesDamagedOrMisaddressedTransfersKeepingWhatItHas)
{
    KelvoSim sim (testId);
    const Bytes patch = sim.currentPatch();
    const Bytes bank9 = sim.patchBank (9);

    // A spoiled checksum is counted once as a checksum error.
    send (sim, packAsPlugIn (50, 126, 0, 0, randomBytes (4096, 1), true));
    EXPECT_EQ (sim.crcErrorCount(), 1);
    // 4095 bytes is one short of a patch and counts as a length error.
    send (sim, packAsPlugIn (50, 126, 0, 0, randomBytes (4095, 2)));
    EXPECT_EQ (sim.lengthErrorCount(), 1);
    // Bank 10 is beyond the banks that are answered, and a patch addressed with x1 5 instead of
    // 126 is also refused.
    send (sim, packAsPlugIn (51, 10, 0, 0, randomBytes (204800, 3)));
    send (sim, packAsPlugIn (50, 5, 0, 0, randomBytes (4096, 4)));

    // A transfer cut off by the start of another: the first fails its length, the second lands.
    Packets first = packAsPlugIn (51, 9, 0, 0, randomBytes (204800, 5));
    // Only the first 10 of the bank's 3201 packets are sent, so no 'I' arrives. The setup
    // transfer's 'G' then starts a new transfer, and the cut one is recorded with a bad length.
    first.resize (10);
    const Bytes setup = randomBytes (256, 6);
    send (sim, first);
    send (sim, packAsPlugIn (45, 0, 0, 0, setup));

    const auto& t = sim.receivedTransfers();
    // Six records: the spoiled checksum, the short patch, bank 10, x1 5, the cut bank and the
    // setup.
    ASSERT_EQ (t.size(), 6u);
    EXPECT_FALSE (t[0].crcOk);
    EXPECT_TRUE (t[0].lengthOk);
    EXPECT_FALSE (t[1].lengthOk);
    EXPECT_EQ (t[1].length, 4095u);
    EXPECT_TRUE (t[2].crcOk && t[2].lengthOk);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FALSE (t[i].stored) << i;
    EXPECT_TRUE (t[5].stored);
    // Two length errors: the 4095-byte patch and the cut bank.
    EXPECT_EQ (sim.lengthErrorCount(), 2);
    EXPECT_EQ (sim.currentPatch(), patch);
    EXPECT_EQ (sim.patchBank (9), bank9);
    EXPECT_EQ (sim.setupData(), setup);

    // Someone else's SysEx is not looked at.
    Bytes foreign = command (20);
    // Altering the second ID byte makes the request foreign; it is neither answered nor recorded
    // as a command.
    foreign[2] ^= 1;
    EXPECT_TRUE (sim.receive (foreign).empty());
    EXPECT_EQ (sim.receivedCommands().size(), 0u);
    EXPECT_GE (sim.ignoredMessageCount(), 1);
}

// Everything a single send could change, to see that only what should changed.
struct SingleItems
{
    // The current items plus every Preset RAM slot and pattern location, taken before and after a
    // single send.
    Bytes patch, pattern, sequence;
    Packets ram, locations;

    explicit SingleItems (const KelvoSim& s)
        : patch (s.currentPatch()), pattern (s.currentPattern()), sequence (s.currentSequence())
    {
        for (int i = 0; i < KelvoSim::presetRamSlots; ++i)
            ram.push_back (s.presetRam (i));
        for (int i = 0; i < KelvoSim::patternLocations; ++i)
            locations.push_back (s.patternAt (i));
    }
};

TEST (KelvoSim, KeepsASingleItemAtTheLocationItIsSentTo)
{
    using Where = const Bytes& (*) (const KelvoSim&);
    struct Case
    {
        const char* what;
        uint8_t program, cmd, x2;
        Where where;         // nullptr: refused
        bool becomesCurrent;
        int ramSlot, location; // what the send may change, -1 none
    };
    // x2 chooses where the item goes. A patch to the slot of the program playing becomes current,
    // a patch to another Preset RAM slot is stored but not played, and x2 beyond a kind's
    // locations is refused.
    const Case cases[] = {
        { "patch to Preset RAM 4 while program 1 plays", 0, 50, 3,
          [] (const KelvoSim& s) -> const Bytes& { return s.presetRam (3); }, false, 3, -1 },
        { "patch to the Preset RAM slot that plays", 2, 50, 2,
          [] (const KelvoSim& s) -> const Bytes& { return s.presetRam (2); }, true, 2, -1 },
        { "patch to program 8, playing from FLASH", 7, 50, 7,
          [] (const KelvoSim& s) -> const Bytes& { return s.currentPatch(); }, true, -1, -1 },
        { "patch to program 8 while program 1 plays", 0, 50, 7, nullptr, false, -1, -1 },
        { "pattern to location O", 0, 55, 14,
          [] (const KelvoSim& s) -> const Bytes& { return s.patternAt (14); }, true, -1, 14 },
        { "pattern beyond location O", 0, 55, 15, nullptr, false, -1, -1 },
        { "sequence to its RAM", 0, 60, 0,
          [] (const KelvoSim& s) -> const Bytes& { return s.currentSequence(); }, true, -1, -1 },
        { "sequence to a location it does not have", 0, 60, 1, nullptr, false, -1, -1 },
    };
    uint32_t seed = 300;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KelvoSim sim (testId);
        // A program change first sets which program plays when the item arrives.
        sim.receive ({ 0xC0, c.program });
        const SingleItems before (sim);
        // The transfer size follows the command: 50 patch, 55 pattern, otherwise sequence.
        const size_t size = c.cmd == 50 ? KelvoSim::patchSize : c.cmd == 55 ? KelvoSim::patternSize : KelvoSim::sequenceSize;
        const Bytes data = randomBytes (size, ++seed);

        send (sim, packAsPlugIn (c.cmd, 126, c.x2, 0, data));
        ASSERT_EQ (sim.receivedTransfers().size(), 1u);
        EXPECT_EQ (sim.receivedTransfers()[0].stored, c.where != nullptr);
        if (c.where != nullptr)
        {
            EXPECT_EQ (c.where (sim), data);
        }

        const SingleItems after (sim);
        const Bytes& current = c.cmd == 50 ? after.patch : c.cmd == 55 ? after.pattern : after.sequence;
        const Bytes& currentBefore = c.cmd == 50 ? before.patch : c.cmd == 55 ? before.pattern : before.sequence;
        EXPECT_EQ (current, c.becomesCurrent ? data : currentBefore);
        // Every Preset RAM slot other than ramSlot must be unchanged; -1 checks them all.
        for (int i = 0; i < KelvoSim::presetRamSlots; ++i)
            if (i != c.ramSlot)
            {
                EXPECT_EQ (after.ram[(size_t) i], before.ram[(size_t) i]) << "Preset RAM " << i + 1;
            }
        for (int i = 0; i < KelvoSim::patternLocations; ++i)
            if (i != c.location)
            {
                EXPECT_EQ (after.locations[(size_t) i], before.locations[(size_t) i]) << "location " << i;
            }
        // Kinds other than the one sent must keep their current item.
        if (c.cmd != 50)
        {
            EXPECT_EQ (after.patch, before.patch);
        }
        if (c.cmd != 55)
        {
            EXPECT_EQ (after.pattern, before.pattern);
        }
        if (c.cmd != 60)
        {
            EXPECT_EQ (after.sequence, before.sequence);
        }

        // The single request answers with the current item.
        const uint8_t request = c.cmd == 50 ? 20 : c.cmd == 55 ? 25 : 30;
        EXPECT_EQ (readReply (sim.receive (command (request))).data(), current);
    }
}

TEST (KelvoSim, ProgramsOneToFivePlayPresetRam)
{
    // Program number (0-based) and whether it plays what was sent to its Preset RAM slot
    // before it was chosen; program 6 plays FLASH bank 0.
    struct Row { uint8_t program; bool playsRam; };
    // Programs 0, 3 and 4 must play what was sent to their slot, and program 5 must play its FLASH
    // record.
    for (const auto& row : { Row { 0, true }, Row { 3, true }, Row { 4, true }, Row { 5, false } })
    {
        SCOPED_TRACE ("program " + std::to_string (row.program + 1));
        KelvoSim sim (testId);
        const auto& flash = sim.patchBank (0);
        // The FLASH bank 0 record at the program's index, which is expected when the slot is not
        // played.
        const Bytes fromFlash (flash.begin() + row.program * (long) KelvoSim::patchSize,
                               flash.begin() + (row.program + 1) * (long) KelvoSim::patchSize);
        const Bytes sent = randomBytes (KelvoSim::patchSize, 40u + row.program);
        // Except for program 0, the send happens while program 0 plays, so the patch can only land
        // in RAM until its program is chosen.
        if (row.program != 0)
            sim.receive ({ 0xC0, 0 });
        send (sim, packAsPlugIn (50, 126, row.program, 0, sent));
        sim.receive ({ 0xC0, row.program });
        const Bytes& expected = row.playsRam ? sent : fromFlash;
        EXPECT_EQ (sim.currentProgram(), row.program);
        EXPECT_TRUE (sim.currentPatch() == expected);
        EXPECT_TRUE (readReply (sim.receive (command (20))).data() == expected);
    }

    KelvoSim sim (testId);
    const Bytes first = sim.currentPatch();
    const Bytes sent = randomBytes (KelvoSim::patchSize, 5);
    send (sim, packAsPlugIn (50, 126, 3, 0, sent));
    // Sending to slot 3 while program 0 plays leaves the current patch as it was.
    ASSERT_EQ (sim.currentPatch(), first);

    sim.receive ({ 0xC0, 3 });
    EXPECT_EQ (sim.currentPatch(), sent);
    EXPECT_EQ (readReply (sim.receive (command (20))).data(), sent);
    sim.receive ({ 0xC0, 0 });
    EXPECT_EQ (sim.currentPatch(), first);

    // A knob moved on program 1 is lost when another program is chosen and back.
    sim.turnKnob (24, 1, 9000);
    // After turnKnob changes the current patch, choosing program 3 and then 0 again loads program
    // 0's record as it was. Slot 3 keeps what was sent.
    sim.receive ({ 0xC0, 3 });
    sim.receive ({ 0xC0, 0 });
    EXPECT_EQ (sim.currentPatch(), first);
    EXPECT_EQ (sim.presetRam (3), sent);
}

TEST (KelvoSim, BulkUploadThenDownloadGivesTheSameImage)
{
    KelvoSim sim (testId);
    const Bytes image = randomBytes (KelvoSim::bulkSize, 77);
    for (size_t i = 0; i < 8; ++i)
    {
        const size_t sector = i * 96;
        // Eight transfers of 393216 bytes make up bulkSize. The sector i * 96 is split into 7-bit
        // x1 and x2, and x3 is 96; i = 2 gives sector 192, x1 1 and x2 64.
        send (sim, packAsPlugIn (13, (uint8_t) (sector >> 7), (uint8_t) (sector & 0x7F), 96, slice (image, i * 393216, 393216)));
        const auto& t = sim.receivedTransfers().back();
        EXPECT_TRUE (t.crcOk && t.lengthOk && t.stored) << i;
    }
    EXPECT_EQ (sim.bulkImage(), image);
    const Reply r = readReply (sim.receive (command (12)));
    EXPECT_EQ (r.command, 12);
    EXPECT_TRUE (r.crcOk());
    // Request 12 must return the whole assembled image with a good checksum.
    EXPECT_TRUE (r.data() == image);
}

//==============================================================================================
TEST (KelvoSim, FaultsDoWhatTheyClaimOnceEach)
{
    using F = KelvoSim::Fault;
    // Status fits in one reply packet (16 + 4 bytes), while a patch needs 65, so each fault is
    // tried on both shapes.
    for (uint8_t request : { uint8_t (17), uint8_t (20) })
    {
        KelvoSim sim (testId);
        const Packets clean = sim.receive (command (request));
        const size_t n = clean.size();
        const Reply good = readReply (clean);

        for (F fault : { F::badCrc, F::wrongLength, F::foreignIdInPacket, F::droppedPacket, F::noReply, F::strayJPacket,
                         F::shortPacket, F::strayF7 })
        {
            sim.armFault (fault);
            Packets got = sim.receive (command (request));
            // The reply consumes the armed fault.
            EXPECT_EQ (sim.getArmedFault(), F::none);
            const std::string what = std::to_string (request) + "/" + std::to_string ((int) fault);

            switch (fault)
            {
                case F::badCrc:
                {
                    const Reply r = readReply (got);
                    EXPECT_EQ (r.data(), good.data()) << what;
                    EXPECT_FALSE (r.crcOk()) << what;
                    break;
                }
                case F::wrongLength:
                {
                    const Reply r = readReply (got);
                    // The reply decodes to one byte fewer, and its last four bytes must read as 0.
                    EXPECT_EQ (r.decoded.size(), good.decoded.size() - 1) << what;
                    EXPECT_EQ (le32 (&r.decoded[r.decoded.size() - 4]), 0u) << what;
                    break;
                }
                case F::foreignIdInPacket:
                    ASSERT_EQ (got.size(), n);
                    for (size_t i = 0; i < n; ++i)
                        EXPECT_EQ (std::equal (testId.begin(), testId.end(), got[i].begin() + 1), i != n / 2) << what << " " << i;
                    break;
                case F::droppedPacket:
                    ASSERT_EQ (got.size(), n - 1) << what;
                    // With a single packet, nothing is left to compare after the drop.
                    if (n > 1)
                    {
                        // The packet after the dropped middle one moves into its place.
                        EXPECT_EQ (got[n / 2], clean[n / 2 + 1]) << what;
                    }
                    break;
                case F::noReply: EXPECT_TRUE (got.empty()) << what; break;
                case F::strayJPacket:
                    ASSERT_EQ (got.size(), n + 1);
                    // The extra leading 'J' carries the reply command: 62 for status, 50 for a
                    // patch.
                    EXPECT_EQ (got[0][7], request == 17 ? 62 : 50);
                    EXPECT_EQ (got[0][8], 'J');
                    EXPECT_EQ (got[0].back(), 0xF7);
                    EXPECT_EQ (Packets (got.begin() + 1, got.end()), clean) << what;
                    break;
                case F::shortPacket:
                    ASSERT_EQ (got.size(), n + 1);
                    // The extra packet is six bytes: F0, the ID, 6 and F7.
                    EXPECT_EQ (got[0], (Bytes { 0xF0, testId[0], testId[1], testId[2], 6, 0xF7 }));
                    EXPECT_EQ (Packets (got.begin() + 1, got.end()), clean) << what;
                    break;
                case F::strayF7:
                    ASSERT_EQ (got.size(), n + 1);
                    EXPECT_EQ (got[0], Bytes { 0xF7 });
                    EXPECT_EQ (Packets (got.begin() + 1, got.end()), clean) << what;
                    break;
                case F::none: break;
            }
            // The next identical request must get the clean reply again, which shows the fault
            // applies once and that replies repeat exactly.
            EXPECT_EQ (sim.receive (command (request)), clean) << what << ": the fault is one-shot";
        }
    }

    // A request that gets no answer leaves the fault armed for the next reply.
    KelvoSim sim (testId);
    sim.armFault (F::noReply);
    sim.receive (command (99));
    // Request 99 is not answered, so the fault stays armed and the following status request gets
    // no reply.
    EXPECT_EQ (sim.getArmedFault(), F::noReply);
    EXPECT_TRUE (sim.receive (command (17)).empty());
}

//==============================================================================================
TEST (KelvoSim, AppliesIncomingNrpnsToItsCurrentPatch)
{
    struct Case
    {
        uint8_t object, parameter, msb, lsb;
        int offset, width;
        // For main entries the patch stores value minus the signed 16-bit bias read at offset +
        // 58.
        int64_t value; // before subtracting the bias field, for parameter 1
        bool main;
    };
    const Case cases[] = {
        { 0, 4, 63, 88, 46, 2, -33, false },          // LFO1 rate, limited to -33
        { 0, 7, 127, 127, 70, 2, 4095, false },       // LFO4 rate
        { 0, 20, 64, 0, 80, 4, 312076, false },       // EG1 attack at 0
        { 0, 20, 64, 1, 80, 4, 311286, false },
        { 0, 23, 95, 127, 140, 4, 9, false },         // EG4 attack at the top
        { 0, 37, 80, 0, 98, 2, 2048, false },         // EG2 sustain
        { 0, 52, 127, 0, 157, 1, 2, false },
        { 0, 66, 64, 50, 170, 1, 50, false },
        { 3, 1, 127, 127, 424, 4, 36000, true },      // pitch, limited
        { 10, 1, 40, 0, 1180, 4, 15360, true },
        { 5, 1, 0, 0, 640, 4, -4095, true },          // bipolar, limited
        { 35, 1, 70, 0, 3664, 4, 768, true },
        { 31, 10, 64, 100, 3340 + 4, 2, 100, false }, // own EG delay
        { 9, 11, 64, 0, 1072 + 8, 4, 312076, false }, // own EG attack
        { 33, 70, 127, 0, 3556 + 28, 1, 255, false },
        { 12, 5, 0, 1, 1396 + 30, 2, -4095, false },
    };
    KelvoSim sim (testId);
    bool first = true;
    for (const auto& c : cases)
    {
        Bytes before = sim.currentPatch();
        // The bias is read as a little-endian signed 16-bit value from the patch before the
        // change.
        const int bias = (int16_t) (before[(size_t) c.offset + 58] | (before[(size_t) c.offset + 59] << 8));
        if (first)
        {
            // The first NRPN sends object (CC 99), parameter (CC 98) and MSB (CC 6) in full.
            sim.receive ({ 0xB0, 99, c.object });
            sim.receive ({ 0xB0, 98, c.parameter });
            sim.receive ({ 0xB0, 6, c.msb });
        }
        else
        {
            // The plug-in leaves out controllers whose value did not change.
            if (c.object != sim.receivedNrpns().back().object) sim.receive ({ 0xB0, 99, c.object });
            if (c.parameter != sim.receivedNrpns().back().parameter) sim.receive ({ 0xB0, 98, c.parameter });
            if (c.msb != sim.receivedNrpns().back().msb) sim.receive ({ 0xB0, 6, c.msb });
        }
        first = false;
        // CC 38 carries the LSB and completes the NRPN, as shown by receivedNrpns growing once per
        // case.
        sim.receive ({ 0xB0, 38, c.lsb });

        const Bytes& after = sim.currentPatch();
        int64_t stored = 0;
        // The field is read little-endian over width bytes.
        for (int i = c.width - 1; i >= 0; --i)
            stored = (stored << 8) | after[(size_t) (c.offset + i)];
        // The field is sign-extended when its top bit is set and a negative or biased value is
        // expected; a 2-byte 0xFFDF becomes 65503 - 65536 = -33.
        if (c.width < 8 && (stored >> (8 * c.width - 1)) != 0 && (c.value < 0 || c.main))
            stored -= (int64_t) 1 << (8 * c.width);
        const int64_t expected = c.main ? c.value - bias : c.value;
        EXPECT_EQ (stored, expected) << int (c.object) << "/" << int (c.parameter);
        EXPECT_TRUE (SimRecord::isValid (SimRecord::Kind::patch, after.data()));
        // Bytes from 8 on outside the field must not change; bytes 0..7 are left out because the
        // header, including the checksum at 4, may be re-stamped.
        for (size_t i = 8; i < 4096; ++i)
        {
            if ((int) i < c.offset || (int) i >= c.offset + c.width)
            {
                ASSERT_EQ (after[i], before[i]) << int (c.object) << "/" << int (c.parameter) << " byte " << i;
            }
        }
        EXPECT_TRUE (sim.receivedNrpns().back().mapped);
    }
    EXPECT_EQ (sim.receivedNrpns().size(), std::size (cases));

    // Unmapped parameters and objects without a block only re-stamp; another channel is not ours.
    const Bytes before = sim.currentPatch();
    // Object 1, parameter 2 and object 30, parameter 1 each complete an NRPN that changes nothing,
    // which adds two records. Channel 4 (0xB3) messages are not recorded at all.
    for (Bytes msg : { Bytes { 0xB0, 99, 1 }, Bytes { 0xB0, 98, 2 }, Bytes { 0xB0, 38, 5 }, Bytes { 0xB0, 99, 30 },
                       Bytes { 0xB0, 98, 1 }, Bytes { 0xB0, 38, 9 }, Bytes { 0xB3, 99, 5 }, Bytes { 0xB3, 38, 5 } })
        sim.receive (msg);
    EXPECT_EQ (sim.currentPatch(), before);
    ASSERT_EQ (sim.receivedNrpns().size(), std::size (cases) + 2);
    EXPECT_FALSE (sim.receivedNrpns().back().mapped);
    EXPECT_EQ (sim.receivedNrpns().back().object, 30);
}

TEST (KelvoSim, NrpnNeedsAllFourControllersOnce)
{
    KelvoSim sim (testId);
    // CC 38 before any CC 99, 98 and 6, or after only CC 99, completes nothing.
    sim.receive ({ 0xB0, 38, 1 });
    sim.receive ({ 0xB0, 99, 2 });
    sim.receive ({ 0xB0, 38, 1 });
    EXPECT_TRUE (sim.receivedNrpns().empty());
}

TEST (KelvoSim, ProgramChangeAndKnobTurns)
{
    KelvoSim sim (testId);
    sim.receive ({ 0xC0, 7 });
    EXPECT_EQ (sim.currentProgram(), 7);
    // Program 7 plays record 7 of FLASH bank 0.
    EXPECT_EQ (sim.currentPatch(), slice (sim.patchBank (0), 7 * 4096, 4096));
    sim.receive ({ 0xC0, 50 });
    sim.receive ({ 0xC5, 3 });
    // Program 50 is recorded but does not change the current program, and a program change on
    // another channel is neither applied nor recorded.
    EXPECT_EQ (sim.currentProgram(), 7);
    EXPECT_EQ (sim.receivedProgramChanges(), (std::vector<uint8_t> { 7, 50 }));

    const uint32_t crcBefore = le32 (&readReply (sim.receive (command (17))).data()[4]);
    const auto ccs = sim.turnKnob (24, 1, 8192 + 1000);
    // The 14-bit value 8192 + 1000 = 9192 is split as 71 * 128 + 104 into CC 6 and CC 38 after
    // NRPN 24/1.
    EXPECT_EQ (ccs, (Packets { { 0xB0, 99, 24 }, { 0xB0, 98, 1 }, { 0xB0, 6, 71 }, { 0xB0, 38, 104 } }));
    const Bytes& p = sim.currentPatch();
    const int bias = (int16_t) (p[2692 + 58] | (p[2692 + 59] << 8));
    // The patch stores 1000 minus the bias at offset 2692 as a signed 32-bit word.
    EXPECT_EQ ((int32_t) le32 (&p[2692]), 1000 - bias);
    EXPECT_TRUE (SimRecord::isValid (SimRecord::Kind::patch, p.data()));
    const uint32_t crcAfter = le32 (&readReply (sim.receive (command (17))).data()[4]);
    EXPECT_NE (crcAfter, crcBefore);
    // The status checksum changes with the patch and equals patch bytes 4..7.
    EXPECT_EQ (crcAfter, le32 (&p[4]));

    // The knob's messages fed back in set the same value.
    KelvoSim other (testId);
    other.receive ({ 0xC0, 7 });
    for (const auto& m : ccs)
        other.receive (m);
    EXPECT_EQ ((int32_t) le32 (&other.currentPatch()[2692]), 1000 - bias);
}

TEST (KelvoSim, AssemblesFirmwareChunks)
{
    Bytes firmware (256);
    // (i * 13) & 0x7F keeps every firmware byte 7-bit, since chunks carry raw bytes without
    // grouping.
    for (size_t i = 0; i < firmware.size(); ++i)
        firmware[i] = (uint8_t) ((i * 13) & 0x7F);

    KelvoSim sim (testId);
    // 256 / 64 + 1 = 5 chunks: a 'G' with three zero bytes, and 'G' and 'H' chunks carrying 64
    // bytes each. The final 'I' carries none and completes the image.
    const size_t count = firmware.size() / 64 + 1;
    for (size_t i = 0; i < count; ++i)
    {
        Bytes chunk { 0xF0, testId[0], testId[1], testId[2], 6, 1, 0, 'F', (uint8_t) (i == 0 ? 'G' : i == count - 1 ? 'I' : 'H') };
        if (i == 0)
            chunk.insert (chunk.end(), { 0, 0, 0 });
        for (size_t b = i * 64; b < firmware.size() && b < i * 64 + 64; ++b)
            chunk.push_back (firmware[b]);
        chunk.push_back (0xF7);
        EXPECT_TRUE (sim.receive (chunk).empty());
        EXPECT_EQ (sim.firmwareComplete(), i == count - 1);
    }
    EXPECT_EQ (sim.firmwareChunkCount(), 5);
    EXPECT_EQ (sim.firmwareImage(), firmware);

    // A chunk out of the blue does not start an image.
    KelvoSim fresh (testId);
    // An 'H' without a preceding 'G' starts no image.
    fresh.receive ({ 0xF0, testId[0], testId[1], testId[2], 6, 1, 0, 'F', 'H', 1, 2, 0xF7 });
    EXPECT_TRUE (fresh.firmwareImage().empty());
    EXPECT_FALSE (fresh.firmwareComplete());
}
