#pragma once

#include <cstdint>

// When the Standalone writes its state to disk. A change is written once changes have paused
// for quietMs, and at the latest longestWaitMs after the first change not yet on disk, so a
// crash or a kill loses at most a few seconds even while a knob keeps moving. A write that
// failed is tried again after another quiet spell.
class StateSaveSchedule
{
public:
    StateSaveSchedule (int64_t quietMs, int64_t longestWaitMs) noexcept;

    // revision: anything that changes whenever the state does. The first call takes it as
    // what is on disk already.
    bool isWriteDue (uint64_t revision, int64_t nowMs) noexcept;
    void written (uint64_t revision) noexcept;
    void writeFailed (int64_t nowMs) noexcept;

private:
    const int64_t quietMs, longestWaitMs;
    bool started = false, pending = false;
    uint64_t savedRevision = 0, seenRevision = 0;
    int64_t lastChangeMs = 0, firstUnsavedMs = 0;
};
