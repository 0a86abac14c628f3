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

    // Keeps a controller cached only where the other cache holds the same value: a message
    // that goes to several ports must carry every controller that one of them lacks.
    void keepOnlyCommon (const NrpnSendCache& other) noexcept;

    static constexpr uint8_t nothingCached = 255;

private:
    std::array<uint8_t, 3> cached { nothingCached, nothingCached, nothingCached };
};
