#include "NrpnAssembler.h"
#include "ReplyPackets.h"
#include "SysExReceiver.h"

#include <gtest/gtest.h>

using namespace ReplyPackets;
using Event = SysExReceiver::Event;

namespace
{
struct Fed
{
    std::vector<Event> events;
    std::vector<int> bytesBefore;
    int count (Event e) const { return (int) std::count (events.begin(), events.end(), e); }
};

Fed feed (SysExReceiver& r, const Bytes& bytes)
{
    Fed f;
    for (auto b : bytes)
    {
        const auto e = r.receiveByte (b);
        if (e != Event::none)
        {
            f.events.push_back (e);
            if (e == Event::packetStarted)
                f.bytesBefore.push_back (r.getBytesBeforePacket());
        }
    }
    return f;
}
} // namespace

TEST (SysExReceiver, CompletesOnTheIPacketWithItsCommandAndCounts)
{
    SysExReceiver r (testId);
    const auto ps = packets (50, withChecksum (pattern (200, 1))); // G H H I
    ASSERT_EQ (ps.size(), 4u);

    Bytes all;
    for (auto& p : ps)
        all.insert (all.end(), p.begin(), p.end());

    const auto f = feed (r, all);
    EXPECT_EQ (f.count (Event::completed), 1);
    EXPECT_EQ (f.events.back(), Event::completed);
    EXPECT_EQ (r.getCompletedCommand(), 50);
    EXPECT_EQ (r.getCompleteBuffer(), all);
    EXPECT_EQ (r.getFillSize(), 0u);
    // The last F0 reported the bytes of the transfer before the 'I' packet.
    EXPECT_EQ (f.bytesBefore.back(), (int) (ps[0].size() + ps[1].size() + ps[2].size()));
}

TEST (SysExReceiver, ForeignHeaderDropsTheTransferAndTheNextStartsAtZero)
{
    SysExReceiver r (testId);
    const auto good = packets (50, withChecksum (pattern (200, 2)));
    auto f = feed (r, good[0]);
    f = feed (r, header (50, 'H', { 0x00, 0x21, 0x09 }));
    f = feed (r, Bytes { 0x10, 0xF7 });
    EXPECT_EQ (f.count (Event::aborted), 1);
    EXPECT_EQ (r.getFillSize(), 0u);

    f = feed (r, good[1]);
    EXPECT_EQ (f.bytesBefore.front(), 0);
}

TEST (SysExReceiver, OnlyTheNewestOfTwoCompletedTransfersRemains)
{
    SysExReceiver r (testId);
    feed (r, transfer (55, withChecksum (pattern (100, 3))));
    const auto second = transfer (62, withChecksum (pattern (16, 4)));
    feed (r, second);
    EXPECT_EQ (r.getCompletedCommand(), 62);
    EXPECT_EQ (r.getCompleteBuffer(), second);
    EXPECT_EQ (r.getFillSize(), 0u);
}

TEST (SysExReceiver, ShortPacketsAndLoneJPacketsDoNotComplete)
{
    SysExReceiver r (testId);
    const Bytes shortPacket { 0xF0, 0x00, 0x7B, 0x6B, 6, 1, 0, 0xF7 };
    Bytes j = header (45, 'J');
    j.insert (j.end(), { 0x00, 0x01, 0x02, 0xF7 });
    const Bytes strayF7 { 0xF7 };

    for (const Bytes* bytes : std::initializer_list<const Bytes*> { &shortPacket, &j, &strayF7 })
    {
        const auto f = feed (r, *bytes);
        EXPECT_EQ (f.count (Event::completed), 0);
        EXPECT_EQ (f.count (Event::aborted), 0);
    }
    // The J packet begins a transfer of its own, so the short packet before it went.
    EXPECT_EQ (r.getFillSize(), j.size() + 1);
}

TEST (SysExReceiver, AFirstPacketStartsAFreshTransferSoLeftoversCannotPoisonTheReply)
{
    SysExReceiver r (testId);
    // A lone 'J' packet and a transfer cut short by a lost packet leave bytes behind.
    Bytes j = header (45, 'J');
    j.insert (j.end(), { 0x00, 0x01, 0xF7 });
    feed (r, j);
    const auto broken = packets (51, withChecksum (pattern (300, 5)));
    feed (r, broken[0]);
    feed (r, broken[1]);

    const auto reply = transfer (50, withChecksum (pattern (4096, 6)));
    const auto f = feed (r, reply);
    EXPECT_EQ (f.count (Event::completed), 1);
    EXPECT_EQ (r.getCompleteBuffer(), reply);
}

TEST (SysExReceiver, TheBufferIsCappedAtTheLargestTransfer)
{
    // The cap holds exactly the packed bulk reply: 3145728 data bytes and the checksum.
    const auto bulk = transfer (12, withChecksum (Bytes (3145728, 0x55)));
    EXPECT_EQ (bulk.size(), SysExReceiver::maxTransferSize);

    SysExReceiver r (testId);
    auto f = feed (r, bulk);
    EXPECT_EQ (f.count (Event::completed), 1);
    EXPECT_EQ (r.getCompleteBuffer().size(), bulk.size());

    // Middle packets that never end in 'I' are dropped at the cap, not kept for ever.
    Bytes h = header (12, 'H');
    h.insert (h.end(), 74, 0x11);
    h.push_back (0xF7);
    size_t largest = 0;
    int aborted = 0;
    for (int i = 0; i < 60000; ++i)
    {
        f = feed (r, h);
        aborted += f.count (Event::aborted);
        largest = std::max (largest, r.getFillSize());
    }
    EXPECT_GE (aborted, 1);
    EXPECT_LE (largest, SysExReceiver::maxTransferSize);
}

TEST (NrpnAssembler, CompletesOnCc38AfterAllThreeAndKeepsItsMarks)
{
    NrpnAssembler a;
    EXPECT_FALSE (a.assembleNRPN (38, 9)); // nothing seen yet
    EXPECT_FALSE (a.assembleNRPN (99, 5));
    EXPECT_FALSE (a.assembleNRPN (98, 12));
    EXPECT_FALSE (a.assembleNRPN (38, 9)); // CC 6 still missing
    EXPECT_FALSE (a.assembleNRPN (6, 64));
    ASSERT_TRUE (a.assembleNRPN (38, 1));
    EXPECT_EQ (Bytes (a.getRecord(), a.getRecord() + 4), (Bytes { 5, 12, 64, 1 }));

    // A lone CC 38 completes again with the latest object, parameter and MSB.
    ASSERT_TRUE (a.assembleNRPN (38, 2));
    EXPECT_EQ (Bytes (a.getRecord(), a.getRecord() + 4), (Bytes { 5, 12, 64, 2 }));
    EXPECT_FALSE (a.assembleNRPN (7, 100));
}

// A transfer carries the mark set when its first packet came in, so the rest of an answer that
// began before a request went out is told from that request's answer.
TEST (SysExReceiver, ATransferCarriesTheMarkOfWhenItsFirstPacketCameIn)
{
    const auto ps = packets (51, withChecksum (pattern (200, 5))); // G H H I
    ASSERT_EQ (ps.size(), 4u);
    struct Step { uint64_t markBefore; size_t packet; };
    struct Case { const char* what; std::vector<Step> steps; uint64_t completedMark; };
    const Case cases[] = {
        { "marked before its first packet", { { 3, 0 }, { 3, 1 }, { 3, 2 }, { 3, 3 } }, 3 },
        { "a request sent while it comes in", { { 1, 0 }, { 1, 1 }, { 2, 2 }, { 2, 3 } }, 1 },
        { "the rest of an answer, its first part lost", { { 1, 2 }, { 2, 3 } }, 1 },
        { "a new answer cuts off the rest of an earlier one", { { 1, 1 }, { 2, 0 }, { 2, 1 }, { 2, 2 }, { 2, 3 } }, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SysExReceiver r (testId);
        Fed f;
        for (const auto& step : c.steps)
        {
            r.setMark (step.markBefore);
            f = feed (r, ps[step.packet]);
        }
        ASSERT_EQ (f.count (Event::completed), 1);
        EXPECT_EQ (r.getCompletedMark(), c.completedMark);
    }
}
