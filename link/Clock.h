#pragma once

#include <atomic>
#include <cstdint>

// Milliseconds on a 32-bit counter that wraps; compare times only by signed difference.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual uint32_t nowMs() const noexcept = 0;

    // The process's real millisecond counter.
    static Clock& system() noexcept;
};

// A clock that moves only when told to, for tests that drive the link by hand.
class ManualClock : public Clock
{
public:
    explicit ManualClock (uint32_t start = 1000) noexcept : now (start) {}
    uint32_t nowMs() const noexcept override { return now.load(); }
    void advance (uint32_t ms) noexcept { now.fetch_add (ms); }
    void set (uint32_t ms) noexcept { now.store (ms); }

private:
    std::atomic<uint32_t> now;
};

// True when a is earlier than b on the wrapping counter.
inline bool isBefore (uint32_t a, uint32_t b) noexcept { return (int32_t) (a - b) < 0; }
