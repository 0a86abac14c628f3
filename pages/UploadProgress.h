#pragma once

#include "PacedTiming.h"

#include <cstdint>

// Follows one upload from its posting until it has gone out in full or was refused, from what
// the link shows: whether its request still waits in the link's slot, and the link's transfer
// window. The link takes the request and either starts its transfer or refuses it as busy (a
// transfer of another instance holds the synthesizer); only a transfer that began after the
// posting can be this upload's.
class UploadProgress
{
public:
    enum class State
    {
        idle,    // nothing posted
        queued,  // waiting in the link's slot
        sending, // its transfer is going out
        sent,    // its transfer went out in full
        refused  // taken from the slot without a transfer of its own
    };

    void posted (uint32_t now) noexcept;
    // Called as often as the caller likes; returns the state after this look.
    State update (bool stillQueued, BusyWindow transfer, uint32_t now) noexcept;
    State getState() const noexcept { return state; }

private:
    State state = State::idle;
    uint32_t postedAt = 0;
    uint32_t startedAt = 0;
};
