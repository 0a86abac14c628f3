/*
 * Tests cover LibrarianTransfer's mapping from mode, scope and destination index to a request kind
 * and payload, and to the header and size of a send. They also check how packSend packs a header
 * and record into SysEx, and which record command numbers name a record kind. askedFor is checked
 * to lead back from each librarian reply kind to the mode and scope that asked for it.
 */
#include "LibrarianTransfer.h"
#include "RecordCrc.h"
#include "SysExCodec.h"

#include <gtest/gtest.h>

#include <numeric>

TEST (LibrarianTransfer, RequestKindAndPayloadByModeAndScope)
{
    using M = LibrarianMode;
    using K = RequestKind;
    using D = DeliveryKind;
    // answer: the kind of reply the request waits for, which tells, when none comes, what was
    // asked for.
    const struct { M mode; bool bank; int destination; K kind; std::vector<uint8_t> payload; D answer; } table[] {
        { M::patches, false, 3, K::requestPatch, {}, D::patch },          // single requests name no location
        { M::patches, true, 4, K::requestPatchBank, { 4 }, D::patchBank }, // "FLASH bank: 4"
        { M::patterns, false, 14, K::requestPattern, {}, D::pattern },
        { M::patterns, true, 6, K::requestPatternBank, { 6 }, D::patternBank },
        { M::sequences, false, 0, K::requestSequence, {}, D::sequence },
        { M::sequences, true, 1, K::requestSequenceBank, { 1 }, D::sequenceBank },
    };
    for (auto& row : table)
    {
        const auto r = LibrarianTransfer::requestFor (row.mode, row.bank, row.destination);
        EXPECT_EQ (r.kind, row.kind);
        // Single requests carry no payload; bank requests carry the destination index as their one
        // byte.
        EXPECT_EQ (r.payload, row.payload);
        const auto asked = LibrarianTransfer::askedFor (row.answer);
        ASSERT_TRUE (asked.has_value());
        EXPECT_EQ (asked->mode, row.mode);
        EXPECT_EQ (asked->bank, row.bank);
    }
    // Replies that no librarian request waits for give no mode.
    for (auto other : { D::none, D::setupData, D::deviceInfo, D::bulkData, D::screenshot })
        EXPECT_FALSE (LibrarianTransfer::askedFor (other).has_value()) << (int) other;
}

TEST (LibrarianTransfer, SendCommandHeaderAndSizeByModeAndScope)
{
    using M = LibrarianMode;
    // Single sends put 126 in x1 and the destination in x2. Bank sends put the bank in x1. Size is
    // one record for a single and the whole bank for a bank, for example 50 x 4096 = 204800.
    const struct { M mode; bool bank; int destination; uint8_t command, x1, x2, x3; size_t size; } table[] {
        { M::patches, false, 2, 50, 126, 2, 0, 4096 },      // "Preset RAM: 3"
        { M::patches, true, 9, 51, 9, 0, 0, 204800 },
        { M::patterns, false, 14, 55, 126, 14, 0, 2048 },   // "Location: O"
        { M::patterns, true, 6, 56, 6, 0, 0, 16384 },
        { M::sequences, false, 0, 60, 126, 0, 0, 53248 },   // "Current RAM"
        { M::sequences, true, 1, 61, 1, 0, 0, 425984 },
    };
    for (auto& row : table)
    {
        SCOPED_TRACE ((int) row.command);
        const auto h = LibrarianTransfer::sendHeaderFor (row.mode, row.bank, row.destination);
        EXPECT_EQ (h.command, row.command);
        EXPECT_EQ (h.x1, row.x1);
        EXPECT_EQ (h.x2, row.x2);
        EXPECT_EQ (h.x3, row.x3);
        EXPECT_EQ (h.size, row.size);
    }
}

TEST (LibrarianTransfer, PackedStreamCarriesTheHeaderAndTheWholeRecord)
{
    std::vector<uint8_t> pattern (2048);
    // The contents are arbitrary; the test checks only the header bytes and the length.
    std::iota (pattern.begin(), pattern.end(), (uint8_t) 3);
    const auto h = LibrarianTransfer::sendHeaderFor (LibrarianMode::patterns, false, 5);
    const auto stream = LibrarianTransfer::packSend (h, pattern.data(), 6, 1);

    // The length depends only on the 2048 payload bytes.
    ASSERT_EQ (stream.size(), packedSysExSize (2048));
    // Byte 7 is the command, followed by the 'G' marker and then x1 = 126, x2 = 5 and x3 = 0; the
    // stream ends with the SysEx end byte 0xF7.
    EXPECT_EQ (stream[7], 55);
    EXPECT_EQ (stream[8], 'G');
    EXPECT_EQ (stream[9], 126);
    EXPECT_EQ (stream[10], 5);
    EXPECT_EQ (stream[11], 0);
    EXPECT_EQ (stream.back(), 0xF7);
}

TEST (LibrarianTransfer, RecordCommandsNameTheirKind)
{
    using K = RecordKind;
    // Each kind has a single command and a bank command: 50/51, 55/56 and 60/61. The neighbours
    // 52, 57 and 62, and 0, name no kind.
    const struct { int command; std::optional<K> kind; } table[] {
        { 50, K::patch }, { 51, K::patch }, { 55, K::pattern }, { 56, K::pattern },
        { 60, K::sequence }, { 61, K::sequence },
        { 0, std::nullopt }, { 52, std::nullopt }, { 57, std::nullopt }, { 62, std::nullopt },
    };
    for (auto& row : table)
        EXPECT_EQ (recordKindForCommand (row.command), row.kind) << row.command;

    // recordCommandFor gives a command that recordKindForCommand maps back to the same kind.
    for (auto kind : { K::patch, K::pattern, K::sequence })
        EXPECT_EQ (recordKindForCommand (recordCommandFor (kind)), kind);
}
