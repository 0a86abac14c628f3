#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// What the synthesizer last received for CC 99, 98 and 6, so that an NRPN change of the same
// object and parameter needs only its data bytes. The cache is only as good as the
// synthesizer's own view: remember() is called only after a delivery, and everything that
// may have moved the synthesizer's NRPN pointer elsewhere calls forget().
class NrpnSendCache
{
public:
    // The controllers (99, 98, 6, 38 in that order, CC 38 always) and their values for one
    // record; values are masked to 7 bits.
    struct Plan
    {
        std::array<uint8_t, 4> controllers {};
        std::array<uint8_t, 4> values {};
        std::array<uint8_t, 3> recordBytes {};
        int count = 0;
    };

    Plan plan (const uint8_t* record) const noexcept;
    void remember (const Plan& plan) noexcept;
    void forget() noexcept;

    // Forgets the cache when more than 450 ms have passed since it was last forgotten here,
    // so the full four-controller form goes out regularly while sending goes on.
    void expireIfDue (uint32_t now) noexcept;

    static constexpr uint8_t nothingCached = 255;
    static constexpr uint32_t expiryMs = 450;

private:
    std::array<uint8_t, 3> cached { nothingCached, nothingCached, nothingCached };
    uint32_t resetTime = 0;
};
