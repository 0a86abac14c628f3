/*
 * Tracks one revision against two clocks: firstUnsavedMs is set when a change first becomes
 * pending, and lastChangeMs moves with every new revision. Example with quiet 1000 and longest
 * 5000: edits every 500 ms from t=0 never leave a quiet second, so the write falls due at t=5000.
 */
#include "StateSaveSchedule.h"

StateSaveSchedule::StateSaveSchedule (int64_t quiet, int64_t longestWait) noexcept
    : quietMs (quiet), longestWaitMs (longestWait)
{
}

bool StateSaveSchedule::isWriteDue (uint64_t revision, int64_t nowMs) noexcept
{
    if (! started)
    {
        started = true;
        savedRevision = seenRevision = revision;
    }

    if (revision == savedRevision)
    {
        seenRevision = revision;
        pending = false;
        return false;
    }

    if (revision != seenRevision || ! pending)
    {
        if (! pending)
            firstUnsavedMs = nowMs;
        seenRevision = revision;
        lastChangeMs = nowMs;
        pending = true;
    }

    return nowMs - lastChangeMs >= quietMs || nowMs - firstUnsavedMs >= longestWaitMs;
}

void StateSaveSchedule::written (uint64_t revision) noexcept
{
    started = true;
    savedRevision = revision;
    pending = false;
}

void StateSaveSchedule::writeFailed (int64_t nowMs) noexcept
{
    lastChangeMs = firstUnsavedMs = nowMs;
}
