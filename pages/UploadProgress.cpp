#include "UploadProgress.h"

void UploadProgress::posted (uint32_t now) noexcept
{
    state = State::queued;
    postedAt = now;
}

UploadProgress::State UploadProgress::update (bool stillQueued, BusyWindow transfer, uint32_t now) noexcept
{
    if (state == State::queued)
    {
        if (stillQueued)
            return state;
        // A short transfer may have gone out whole between two looks: its window still shows it.
        if (isBefore (transfer.from, postedAt))
            return state = State::refused;
        startedAt = transfer.from;
        state = State::sending;
    }

    // A later transfer's window replaces this one's, which has then ended.
    if (state == State::sending && ! (transfer.from == startedAt && transfer.covers (now)))
        state = State::sent;
    return state;
}
