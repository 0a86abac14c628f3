#pragma once

#include <cstdint>

// How long a failure stays on its traffic line: until the user's next request or send on the
// link, and for at least minimumMs, whichever ends later. Meanwhile the line's routine texts
// (status polls, screenshots, what the link asks for on its own) do not replace it. A new
// failure replaces the old one and holds afresh, and so does the outcome of a later request of
// the user's, which holds nothing. Times are the link's clock; pure.
class StatusTextHold
{
public:
    static constexpr uint32_t minimumMs = 5000;

    // A failure text was put on `line` at `now`.
    void hold (int line, uint32_t now) noexcept;
    // The user started a request or a send.
    void userActed() noexcept;
    // The outcome of a later request of the user's took the failure's place on `line`.
    void release (int line) noexcept;
    // The failure on `line` still keeps other texts off it.
    bool keeps (int line, uint32_t now) const noexcept;

private:
    int heldLine = -1;
    uint32_t heldAt = 0;
    bool actedSince = false;
};
