#pragma once

#include "Clock.h"

#include <cstdint>

// Arithmetic of paced sending on the wrapping millisecond counter.

// Every paced transfer starts this long after it is handed over, so that the first packet
// never finds its due time already past.
inline constexpr uint32_t pacedStartDelayMs = 20;

// Whole milliseconds that byteOffset bytes take at rate bytes per second. The product is
// taken in 64 bits: a bulk upload's offsets times 1000 pass 2^32. A rate of 0 would divide
// by zero and is taken as 1.
inline uint32_t byteTimeMs (uint64_t byteOffset, uint32_t rate) noexcept
{
    return (uint32_t) (byteOffset * 1000u / (rate > 0 ? rate : 1u));
}

// Due time of the piece at byteOffset of a transfer handed over at now.
inline uint32_t pacedDueTime (uint32_t now, uint64_t byteOffset, uint32_t rate) noexcept
{
    return now + pacedStartDelayMs + byteTimeMs (byteOffset, rate);
}

// The part of a millisecond, in microseconds (0..999), that pacedDueTime leaves out. At the
// fastest rate a packet takes less than a millisecond, and whole milliseconds alone would
// bunch packets together and put the end of a patch transfer off by up to a millisecond.
inline uint32_t pacedDueMicros (uint64_t byteOffset, uint32_t rate) noexcept
{
    return (uint32_t) ((byteOffset * 1000000u / (rate > 0 ? rate : 1u)) % 1000u);
}

// The span of time in which every send to the synthesizer is refused: from the moment the
// last send was handed over to the due time of its last packet. Keeping the start as well as
// the end makes a stale window harmless: a counter compared only against its end would read
// as busy again for weeks once the counter has moved half its range past it.
struct BusyWindow
{
    uint32_t from = 0;
    uint32_t until = 0;

    bool covers (uint32_t now) const noexcept { return ! isBefore (now, from) && isBefore (now, until); }

    uint64_t pack() const noexcept { return ((uint64_t) from << 32) | until; }
    static BusyWindow unpack (uint64_t v) noexcept { return { (uint32_t) (v >> 32), (uint32_t) v }; }
};
