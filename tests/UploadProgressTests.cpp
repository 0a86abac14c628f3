/*
 * Tests UploadProgress, which is fed one look at a time. posted() records the millisecond the
 * upload was posted. Each update() then gets whether the request still waits in its slot, the
 * link's latest transfer window and the current time. It returns idle, queued, sending, sent or
 * refused. Each table row replays a sequence of looks on a fresh tracker, including the 32-bit
 * clock's wrap. The last test shows that without posted() nothing leaves idle.
 */
#include "UploadProgress.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using State = UploadProgress::State;

// What the link shows at one look: the request still in its slot, its transfer window, the time.
struct Look
{
    bool queued;
    BusyWindow transfer;
    uint32_t now;
    State expected;
};
} // namespace

TEST (UploadProgress, FollowsAnUploadToItsEndOrItsRefusal)
{
    // This window ends before the posting at 1000, so it never counts as this upload's transfer. A
    // request that has left its slot with only this window behind it reads as refused.
    const BusyWindow earlier { 100, 900 }; // a transfer that ended before the posting
    // A window that starts at the posting's own millisecond counts as its own. Once sent or
    // refused, a later transfer (6000 to 7000, 2000 to 3000) changes nothing. In the wrap row the
    // window runs from 0xFFFFFFF0 to 20, so at 5 it is still sending.
    const struct { const char* what; uint32_t postedAt; std::vector<Look> looks; } table[] {
        { "waits in the slot, goes out, ends", 1000, { { true, earlier, 1000, State::queued },
                                                 { false, { 1010, 5000 }, 1040, State::sending },
                                                 { false, { 1010, 5000 }, 4990, State::sending },
                                                 { false, { 1010, 5000 }, 5000, State::sent },
                                                 { false, { 6000, 7000 }, 6500, State::sent } } },
        { "went out whole between two looks", 1000, { { false, { 1010, 1030 }, 1040, State::sent } } },
        { "taken at the posting's own millisecond", 1000, { { false, { 1000, 3000 }, 1000, State::sending } } },
        { "refused as busy: no transfer of its own", 1000, { { true, earlier, 1010, State::queued },
                                                       { false, earlier, 1040, State::refused },
                                                       { false, { 2000, 3000 }, 2500, State::refused } } },
        { "never taken yet", 1000, { { true, earlier, 1040, State::queued }, { true, earlier, 90000, State::queued } } },
        { "a later transfer follows at once", 1000, { { false, { 1010, 2000 }, 1040, State::sending },
                                                { false, { 2000, 9000 }, 2000, State::sent } } },
        { "across the clock's wrap", 0xFFFFFFE0u, { { false, { 0xFFFFFFF0u, 20 }, 5, State::sending },
                                       { false, { 0xFFFFFFF0u, 20 }, 20, State::sent } } },
    };
    for (auto& row : table)
    {
        SCOPED_TRACE (row.what);
        UploadProgress p;
        EXPECT_EQ (p.getState(), State::idle);
        p.posted (row.postedAt);
        for (size_t i = 0; i < row.looks.size(); ++i)
        {
            const auto& look = row.looks[i];
            // The look index in the message locates the failing step within the row.
            EXPECT_EQ (p.update (look.queued, look.transfer, look.now), look.expected) << "look " << i;
        }
    }
}

TEST (UploadProgress, NothingPostedStaysIdle)
{
    UploadProgress p;
    // A window that would read as sending after a posting leaves an unposted tracker idle.
    EXPECT_EQ (p.update (false, { 1010, 5000 }, 1040), State::idle);
}
