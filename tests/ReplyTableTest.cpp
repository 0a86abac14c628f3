/*
 * Checks ReplyTable on replies built with ReplyPackets. find maps a command byte to its row:
 * expected length, status text, delivery kind and whether it clears the outstanding request.
 * decode turns a concatenated packet transfer back into its payload, written over the start of the
 * same buffer. check tests the length before the checksum.
 */
#include "ReplyPackets.h"
#include "ReplyTable.h"

#include <gtest/gtest.h>

using namespace ReplyPackets;

TEST (ReplyTable, RowsHoldTheLengthsTextsAndDeliveries)
{
    // length is a long so ReplyTable::anyLength fits beside the fixed sizes.
    struct Case { uint8_t command; long length; const char* text; DeliveryKind kind; bool clears; };
    const Case cases[] = {
        { 12, 3145732, "Received bulk data", DeliveryKind::bulkData, true },
        { 40, 4100, "Received screenshot (uncompressed)", DeliveryKind::screenshot, false },
        { 42, 260, "Received Kelvo info", DeliveryKind::deviceInfo, true },
        { 43, ReplyTable::anyLength, "Received screenshot", DeliveryKind::screenshot, false },
        { 45, 260, "Received setup data", DeliveryKind::setupData, true },
        { 50, 4100, "Received patch", DeliveryKind::patch, true },
        { 51, 204804, "Received patch bank", DeliveryKind::patchBank, true },
        { 55, 2052, "Received pattern", DeliveryKind::pattern, true },
        { 56, 16388, "Received pattern bank", DeliveryKind::patternBank, true },
        { 60, 53252, "Received sequence", DeliveryKind::sequence, true },
        { 61, 425988, "Received sequence bank", DeliveryKind::sequenceBank, true },
        { 62, 20, "Received status", DeliveryKind::none, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.command);
        const auto* row = ReplyTable::find (c.command);
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->length, c.length);
        EXPECT_STREQ (row->text, c.text);
        EXPECT_EQ (row->delivery, c.kind);
        EXPECT_EQ (row->clearsOutstanding, c.clears);
    }
    // Any command without a row must give nullptr.
    for (int other : { 0, 13, 16, 17, 20, 41, 44, 63, 70, 127 })
        EXPECT_EQ (ReplyTable::find ((uint8_t) other), nullptr) << other;
}

TEST (ReplyTable, DecodesEveryPacketOfAReplyBackToItsPayload)
{
    // Sizes around piece and group borders, with every top bit pattern.
    for (size_t size : { 1u, 6u, 7u, 16u, 60u, 64u, 65u, 127u, 4096u })
    {
        SCOPED_TRACE (size);
        // The seed follows the size so each case differs. withChecksum appends four bytes, so 4096
        // becomes the 4100 a patch row expects.
        const auto payload = withChecksum (pattern (size, (uint32_t) size));
        auto t = transfer (50, payload);
        // The returned count is the decoded size; the bytes are compared against the start of t
        // itself.
        const size_t j = ReplyTable::decode (t.data(), t.size());
        ASSERT_EQ (j, payload.size());
        EXPECT_TRUE (std::equal (payload.begin(), payload.end(), t.begin()));
    }

    // A lone final packet carrying a single data byte must decode to 0 bytes, not 1.
    Bytes tooShort = { 0xF0, 0, 0x7B, 0x6B, 6, 1, 0, 62, 'I', 0, 0, 0, 0, 1, 0xF7 };
    EXPECT_EQ (ReplyTable::decode (tooShort.data(), tooShort.size()), 0u);
}

TEST (ReplyTable, ChecksLengthThenChecksum)
{
    using ReplyTable::Check;
    // The patch row expects 4100 bytes, which is 4096 of data plus the 4-byte checksum.
    const auto& patchRow = *ReplyTable::find (50);
    const auto& shotRow = *ReplyTable::find (43);

    struct Case { const ReplyTable::Row* row; Bytes decoded; Check expected; };
    // With 4095 bytes the decoded size is 4099, so the result is wrongLength even though the
    // appended checksum is 0. That shows length is checked before checksum.
    const Case cases[] = {
        { &patchRow, withChecksum (pattern (4096, 1)), Check::ok },
        { &patchRow, withChecksum (pattern (4096, 1), false), Check::badChecksum },
        { &patchRow, withChecksum (pattern (4095, 1)), Check::wrongLength },
        // Any length for compressed screenshots; a length that is not whole words carries 0.
        { &shotRow, withChecksum (pattern (37, 2)), Check::ok },
        { &shotRow, withChecksum (pattern (36, 2)), Check::ok },
        { &shotRow, Bytes { 1, 2, 3 }, Check::badChecksum },
        { &shotRow, Bytes {}, Check::badChecksum },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ReplyTable::check (*c.row, c.decoded.data(), c.decoded.size()), c.expected) << c.decoded.size();

    EXPECT_EQ (ReplyTable::lengthErrorText (4099, 4100), "Incorrect sysex length: 4099 Expected: 4100");
    EXPECT_EQ (ReplyTable::screenshotSizeErrorText (4095), "bitmap  - incorrect num of byes decoded: 4095");

    // Bytes 4 to 7 are read little-endian: 78 56 34 12 gives 0x12345678.
    const Bytes status { 0, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ (ReplyTable::statusPatchCrc (status.data()), 0x12345678u);
}
