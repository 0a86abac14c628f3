// The plug-in's SysEx codec, screenshot decoder and patch field map paired with the simulated
// synthesizer, whose codec, screen encoder and field map are written apart from the plug-in's.
// What one side packs the other must read back byte for byte, in both directions, and a
// parameter change must leave the same patch on both sides.

#include "PatchFieldMap.h"
#include "RecordCrc.h"
#include "ScreenshotDecoder.h"
#include "SysExCodec.h"
#include "SysExProtocol.h"

#include "KelvoSim.h"
#include "SimCodec.h"
#include "SimFieldMap.h"
#include "SimRecord.h"
#include "SimScreenEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
using Packets = std::vector<Bytes>;

constexpr uint8_t model = 6;
constexpr uint8_t channel = 1;
constexpr uint8_t editBuffer = 126;

Bytes randomBytes (size_t n, uint32_t seed)
{
    std::mt19937 rng (seed);
    Bytes v (n);
    for (auto& b : v)
        b = (uint8_t) rng();
    return v;
}

Bytes slice (const Bytes& from, size_t offset, size_t length)
{
    return Bytes (from.begin() + (long) offset, from.begin() + (long) (offset + length));
}

std::string commandLabel (int n) { return "command " + std::to_string (n); }

class ProtocolCross : public ::testing::Test
{
protected:
    KelvoSim sim { sysExManufacturerId };

    // A transfer packed by the plug-in, cut into its packets at each F7.
    static Packets packInPlugIn (const Bytes& data, uint8_t command, uint8_t x1, uint8_t x2, uint8_t x3)
    {
        Bytes stream (packedSysExSize (data.size()));
        const size_t written = packSysExData (stream.data(), data.data(), data.size(), command, x1, x2, x3, model, channel);
        EXPECT_EQ (written, stream.size());

        Packets packets;
        size_t start = 0;
        for (size_t i = 0; i < written; ++i)
            if (stream[i] == sysExEnd)
            {
                packets.push_back (slice (stream, start, i + 1 - start));
                start = i + 1;
            }
        EXPECT_EQ (start, written) << "stream does not end with F7";
        return packets;
    }

    void sendToSim (const Packets& packets)
    {
        for (const auto& p : packets)
            EXPECT_TRUE (sim.receive (p).empty());
    }

    // Asks the sim with a command message and returns its reply packets back to back, as
    // the receiver collects them.
    Bytes request (uint8_t command, uint8_t argument, uint8_t expectedReply)
    {
        const Bytes message { sysExStart, sysExManufacturerId[0], sysExManufacturerId[1], sysExManufacturerId[2],
                              model, channel, sysExHeaderPad, command, argument, sysExEnd };
        EXPECT_EQ (message.size(), sysExCommandMessageSize);

        Bytes stream;
        for (const auto& p : sim.receive (message))
        {
            EXPECT_EQ (p.at (7), expectedReply);
            stream.insert (stream.end(), p.begin(), p.end());
        }
        return stream;
    }
};
} // namespace

//==============================================================================================
TEST_F (ProtocolCross, PlugInTransfersLandInTheSimExactly)
{
    const KelvoSim& s = sim;
    struct Upload
    {
        uint8_t command, x1, x2, x3;
        size_t size;
        std::function<Bytes()> stored;
    };
    const size_t chunk = bulkChunkSize;
    const Upload uploads[] = {
        { 45, 0, 0, 0, 256, [&] { return s.setupData(); } },
        { 50, editBuffer, 3, 0, 4096, [&] { return s.presetRam (3); } },
        { 51, 9, 0, 0, 204800, [&] { return s.patchBank (9); } },
        { 55, editBuffer, 3, 0, 2048, [&] { return s.patternAt (3); } },
        { 56, 6, 0, 0, 16384, [&] { return s.patternBank (6); } },
        { 60, editBuffer, 0, 0, 53248, [&] { return s.currentSequence(); } },
        { 61, 1, 0, 0, 425984, [&] { return s.sequenceBank (1); } },
        // Bulk chunks 0 and 7: the first sector (0, then 672) as two 7-bit bytes, 96 sectors.
        { 13, 0, 0, 96, chunk, [&] { return slice (s.bulkImage(), 0, chunk); } },
        { 13, 5, 32, 96, chunk, [&] { return slice (s.bulkImage(), 7 * chunk, chunk); } },
    };

    uint32_t seed = 1;
    for (const auto& u : uploads)
    {
        SCOPED_TRACE (commandLabel (u.command));
        EXPECT_EQ (sysExPayloadSize (u.command), (int64_t) u.size);

        const Bytes data = randomBytes (u.size, seed++);
        ASSERT_NE (u.stored(), data);
        sim.clearLog();
        sendToSim (packInPlugIn (data, u.command, u.x1, u.x2, u.x3));

        ASSERT_EQ (sim.receivedTransfers().size(), 1u);
        const auto& t = sim.receivedTransfers()[0];
        EXPECT_EQ (t.command, u.command);
        EXPECT_EQ (t.x1, u.x1);
        EXPECT_EQ (t.x2, u.x2);
        EXPECT_EQ (t.x3, u.x3);
        EXPECT_EQ (t.length, u.size);
        EXPECT_TRUE (t.crcOk);
        EXPECT_TRUE (t.lengthOk);
        EXPECT_TRUE (t.stored);
        EXPECT_EQ (sim.crcErrorCount(), 0);
        EXPECT_EQ (sim.lengthErrorCount(), 0);
        EXPECT_EQ (sim.ignoredMessageCount(), 0);
        EXPECT_TRUE (u.stored() == data);
    }
}

// Sizes around the piece and group boundaries, including the lone 'I' (60 data bytes) and
// lengths whose checksum stands in as 0.
TEST_F (ProtocolCross, OddSizesDecodeThroughTheSimCodec)
{
    const Bytes setupBefore = sim.setupData();
    for (size_t n : std::initializer_list<size_t> { 1, 3, 6, 7, 55, 56, 59, 60, 61, 63, 64, 65, 124, 127, 128 })
    {
        SCOPED_TRACE ("size " + std::to_string (n));
        const Bytes data = randomBytes (n, (uint32_t) (100 + n));
        const Packets packets = packInPlugIn (data, 45, 0, 0, 0);

        Bytes decoded;
        for (const auto& p : packets)
        {
            const bool hasExtra = p[8] == sysExLetterFirst || p[8] == sysExLetterOnly;
            const size_t header = hasExtra ? sysExReplyHeaderSize : sysExPacketHeaderSize;
            ASSERT_GT (p.size(), header + 1);
            SimCodec::unpackPiece (p.data() + header, p.size() - header - 1, decoded);
        }
        EXPECT_EQ (decoded, SimCodec::withTransferCrc (data.data(), data.size()));

        // The sim frames it as one transfer with a good checksum, and keeps its setup since
        // the length is not a setup's.
        sim.clearLog();
        sendToSim (packets);
        ASSERT_EQ (sim.receivedTransfers().size(), 1u);
        const auto& t = sim.receivedTransfers()[0];
        EXPECT_EQ (t.length, n);
        EXPECT_TRUE (t.crcOk);
        EXPECT_FALSE (t.stored);
        EXPECT_EQ (sim.crcErrorCount(), 0);
        EXPECT_EQ (sim.setupData(), setupBefore);
    }
}

//==============================================================================================
TEST_F (ProtocolCross, SimRepliesUnpackInThePlugIn)
{
    const KelvoSim& s = sim;
    struct Reply
    {
        uint8_t request, argument, reply;
        std::function<Bytes()> expected;
        size_t compareFrom = 0, compareLength = SIZE_MAX; // the part of the payload the state fixes
    };
    const Reply replies[] = {
        { 12, 0, 12, [&] { return s.bulkImage(); } },
        { 14, 0, 42, [&] { return s.deviceInfo(); } },
        { 15, 0, 45, [&] { return s.setupData(); } },
        { 16, 0, 43, [&] { return SimScreenEncoder::encode (s.screen().data()); } },
        // Only bytes 4..7 of the status are fixed: the checksum of the patch it plays,
        // computed here with the plug-in's own checksum.
        { 17, 1, 62, [&] {
              Bytes status (16, 0);
              writeU32 (&status[4], computeRecordCrc (s.currentPatch().data() + 8, 4096 - 8));
              return status;
          }, 4, 4 },
        { 20, 0, 50, [&] { return s.currentPatch(); } },
        { 21, 9, 51, [&] { return s.patchBank (9); } },
        { 25, 0, 55, [&] { return s.currentPattern(); } },
        { 26, 6, 56, [&] { return s.patternBank (6); } },
        { 30, 0, 60, [&] { return s.currentSequence(); } },
        { 31, 1, 61, [&] { return s.sequenceBank (1); } },
    };

    // The sim's own fill, then MSB bits past a packet's end all set and all clear: the
    // plug-in must read none of them.
    for (auto fill : { SimCodec::MsbFill::followingBytes, SimCodec::MsbFill::ones, SimCodec::MsbFill::zeros })
    {
        sim.setMsbFill (fill);
        for (const auto& r : replies)
        {
            SCOPED_TRACE (commandLabel (r.request) + " fill " + std::to_string ((int) fill));
            const Bytes expected = r.expected();
            Bytes stream = request (r.request, r.argument, r.reply);
            ASSERT_FALSE (stream.empty());

            const size_t n = unpackSysExData (stream.data(), stream.size());
            ASSERT_EQ (n, expected.size() + sysExChecksumSize);
            const size_t from = r.compareFrom;
            const size_t length = std::min (r.compareLength, expected.size() - from);
            EXPECT_TRUE (std::equal (expected.begin() + (long) from, expected.begin() + (long) (from + length),
                                     stream.begin() + (long) from));

            const uint32_t checksum = readU32 (stream.data() + expected.size());
            const uint32_t want = expected.size() % 4 == 0 ? computeRecordCrc (stream.data(), expected.size()) : 0u;
            EXPECT_EQ (checksum, want);
        }
    }
}

//==============================================================================================
TEST_F (ProtocolCross, ScreenshotsDecodeToTheSimScreen)
{
    Bytes noisy = randomBytes (screenshotImageSize, 7);
    Bytes runs (screenshotImageSize);
    for (size_t i = 0; i < runs.size(); ++i)
        runs[i] = (uint8_t) ((i / 17) % 3 == 0 ? 0x11 * (i % 16) : (i / 40) % 2 == 0 ? 0x00 : 0xF0);

    const Bytes screens[] = { sim.screen(), noisy, runs, Bytes (screenshotImageSize, 0x00),
                              Bytes (screenshotImageSize, 0xFF), Bytes (screenshotImageSize, 0x5A) };

    for (size_t k = 0; k < std::size (screens); ++k)
    {
        SCOPED_TRACE ("screen " + std::to_string (k));
        ASSERT_TRUE (sim.setScreen (screens[k]));

        sim.setCompressedScreenshots (true);
        Bytes stream = request (16, 0, 43);
        const size_t n = unpackSysExData (stream.data(), stream.size());
        ASSERT_GE (n, sysExChecksumSize);
        Bytes image (screenshotImageSize, 0xEE);
        EXPECT_EQ (decodeScreenshot (stream.data(), n - sysExChecksumSize, image.data()), screenshotImageSize);
        EXPECT_TRUE (image == screens[k]);

        sim.setCompressedScreenshots (false);
        stream = request (16, 0, 40);
        ASSERT_EQ (unpackSysExData (stream.data(), stream.size()), screenshotImageSize + sysExChecksumSize);
        EXPECT_TRUE (std::equal (screens[k].begin(), screens[k].end(), stream.begin()));
        EXPECT_EQ (readU32 (stream.data() + screenshotImageSize), computeRecordCrc (screens[k].data(), screenshotImageSize));
    }
}

TEST (FieldMapCross, EveryParameterChangeLeavesTheSamePatchInThePlugInAndTheSim)
{
    // Every object and parameter number at the values where the conversions turn: the limits
    // of each rule, either side of the offset, the pitch ceiling and the ends of the range.
    // The patch starts as noise, so bias fields and neighbouring bytes are not zero.
    Bytes start = randomBytes (4096, 11);
    SimRecord::stamp (SimRecord::Kind::patch, start.data());
    const int raws[] = { 0, 8192 - 34, 8192 - 33, 8192, 8193, 8192 + 9, 8192 + 50, 8192 + 90,
                         8192 + 256, 8192 + 4095, 8192 + 4096, 12001, 16383 };

    int differing = 0, stored = 0;
    for (int object = 0; object <= 36; ++object)
    {
        for (int parameter = 0; parameter < 128; ++parameter)
        {
            for (int raw : raws)
            {
                std::array<uint8_t, 4096> plugIn, synth;
                std::copy (start.begin(), start.end(), plugIn.begin());
                synth = plugIn;
                const uint8_t record[4] = { (uint8_t) object, (uint8_t) parameter, (uint8_t) (raw >> 7), (uint8_t) (raw & 0x7F) };
                applyParameterRecord (plugIn.data(), record);
                stored += SimFieldMap::apply (synth.data(), object, parameter, record[2], record[3]) ? 1 : 0;
                // The header is each side's own stamp; the name and body must agree.
                if (! std::equal (plugIn.begin() + 8, plugIn.end(), synth.begin() + 8) && ++differing <= 5)
                    ADD_FAILURE() << "object " << object << " parameter " << parameter << " raw " << raw;
            }
        }
    }
    EXPECT_EQ (differing, 0);
    // 33 blocks of 39 fields and the global block's 55.
    EXPECT_EQ (stored, (33 * 39 + 55) * (int) std::size (raws));
}
