/*
 * Checks StateSaveSchedule, which decides from a state revision and the time whether the
 * Standalone should write its state. Each table row replays timer looks on a fresh schedule,
 * reporting every due write back as written or failed.
 */
#include "StateSaveSchedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One look of the Standalone's timer: the state's revision at that time, whether a write is
// due, and whether the write then made works.
struct Look
{
    // The first look's revision counts as what is on disk, so coming back to it needs no write.
    uint64_t revision;
    int64_t now;
    bool due;
    bool writeWorks = true;
};
} // namespace

TEST (StateSaveSchedule, WritesSoonAfterChangesPauseAndNeverWaitsLong)
{
    const struct { const char* what; std::vector<Look> looks; } table[] {
        { "the state read at start is not written again", { { 7, 0, false }, { 7, 5000, false } } },
        { "a store is written once changes pause a second", { { 1, 0, false }, { 2, 100, false }, { 2, 900, false },
                                                             { 2, 1100, true }, { 2, 1300, false } } },
        { "every change restarts the pause", { { 1, 0, false }, { 2, 100, false }, { 3, 900, false }, { 3, 1800, false },
                                             { 3, 1900, true } } },
        { "a knob moving on and on is written within five seconds",
          { { 1, 0, false }, { 2, 100, false }, { 3, 1000, false }, { 4, 2000, false }, { 5, 3000, false },
            { 6, 4000, false }, { 7, 5100, true }, { 8, 5200, false }, { 9, 6000, false }, { 9, 7000, true } } },
        { "a failed write is tried again after another pause",
          { { 1, 0, false }, { 2, 100, false }, { 2, 1100, true, false }, { 2, 1500, false }, { 2, 2100, true },
            { 2, 2300, false } } },
        { "going back to what is on disk needs no write", { { 1, 0, false }, { 2, 100, false }, { 1, 200, false },
                                                           { 1, 5000, false } } },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.what);
        // A fresh schedule per row waits for 1000 ms without a change, yet never longer than 5000
        // ms. For example, changes every second from 100 make the write due at 5100.
        StateSaveSchedule schedule (1000, 5000);
        for (const auto& look : row.looks)
        {
            const bool due = schedule.isWriteDue (look.revision, look.now);
            EXPECT_EQ (due, look.due) << "at " << look.now;
            if (due)
            {
                // Only a due look reports back. writeFailed takes the time, so the retry waits
                // another full pause: the write fails at 1100 and is due again at 2100.
                if (look.writeWorks)
                    schedule.written (look.revision);
                else
                    schedule.writeFailed (look.now);
            }
        }
    }
}
