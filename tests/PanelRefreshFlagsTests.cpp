#include "PanelRefreshFlags.h"

#include <gtest/gtest.h>

#include <functional>

// The worker turns posted refreshes over to the timer while posters on other threads change
// the edit buffer and post again. Each case lets a poster act at one point of the hand-over;
// whatever happens, the panel must end showing the last edit.
TEST (PanelRefreshFlags, NoPostedRefreshIsUsedUpByAnOlderSnapshot)
{
    struct Model
    {
        int editBuffer = 0, snapshot = 0, panel = 0;
        std::atomic<bool> requested { false }, recheck { false }, pending { false };
    };

    const struct
    {
        const char* interleaving;
        std::function<void (Model&)> before;          // runs just before the worker's pass
        std::function<void (Model&)> duringSnapshot;  // runs once, right after the snapshot copy
    } cases[] = {
        { "an edit and its refresh land while the snapshot is taken",
          [] (Model& m) { m.editBuffer = 1; m.requested = true; m.recheck = true; },
          [] (Model& m) { m.editBuffer = 2; m.requested = true; m.recheck = true; } },
        { "a poster has set only its refresh flag when the pass starts",
          [] (Model& m) { m.editBuffer = 2; m.requested = true; },
          [] (Model& m) { m.recheck = true; } },
        { "a refresh alone (a page asking) while the snapshot is taken",
          [] (Model& m) { m.editBuffer = 2; m.recheck = true; },
          [] (Model& m) { m.requested = true; m.recheck = true; } },
    };

    for (const auto& c : cases)
    {
        Model m;
        c.before (m);
        bool hookDone = false;
        auto takeSnapshot = [&]
        {
            m.snapshot = m.editBuffer;
            if (! hookDone)
            {
                hookDone = true;
                c.duringSnapshot (m);
            }
        };

        for (int pass = 0; pass < 4; ++pass)
        {
            PanelRefreshFlags::turnOver (m.requested, m.recheck, m.pending, takeSnapshot);
            if (m.pending) // the timer's tick
            {
                m.panel = m.snapshot;
                m.pending = false;
            }
        }
        EXPECT_EQ (m.panel, 2) << c.interleaving;
        EXPECT_FALSE (m.requested.load()) << c.interleaving;
    }
}
