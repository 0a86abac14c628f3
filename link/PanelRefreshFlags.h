#pragma once

#include <atomic>

// The worker's half of handing a panel reload to the timer. Posters change the edit buffer
// first and then set refreshRequested (and recheckModified); the timer reloads the panel from
// the snapshot the worker took, then clears refreshPending.
//
// While a reload is pending nothing is taken. Otherwise the request is taken before the
// snapshot, and a taken request always gets a fresh snapshot: every edit made before its
// request was posted is then in the snapshot the panel reloads from. A request posted while
// the snapshot is being taken stays set for the next pass, so none is used up by a snapshot
// older than its edit.
struct PanelRefreshFlags
{
    // Returns true when a reload is (still) pending, i.e. the worker should come back soon.
    template <typename TakeSnapshot>
    static bool turnOver (std::atomic<bool>& refreshRequested, std::atomic<bool>& recheckModified,
                          std::atomic<bool>& refreshPending, TakeSnapshot&& takeSnapshot)
    {
        if (refreshPending.load())
            return true;

        const bool refresh = refreshRequested.exchange (false);
        if (recheckModified.exchange (false) || refresh)
            takeSnapshot();

        if (refresh)
            refreshPending.store (true);
        return false;
    }
};
