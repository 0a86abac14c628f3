/*
 * Plans the least NRPN traffic for a record. Of controllers 99, 98 and 6, only those whose byte
 * differs from the cached one go out, and 38 always closes the plan. With cached 1, 2, 3 and
 * record 1, 2, 5, 9, the plan is 6=5 then 38=9.
 */
#include "NrpnSendCache.h"

NrpnSendCache::Plan NrpnSendCache::plan (const uint8_t* record) const noexcept
{
    static constexpr uint8_t numbers[3] = { 99, 98, 6 };
    Plan p;
    for (int i = 0; i < 3; ++i)
    {
        p.recordBytes[(size_t) i] = record[i];
        if (record[i] != cached[(size_t) i])
        {
            p.controllers[(size_t) p.count] = numbers[i];
            p.values[(size_t) p.count] = (uint8_t) (record[i] & 0x7F);
            ++p.count;
        }
    }
    p.controllers[(size_t) p.count] = 38;
    p.values[(size_t) p.count] = (uint8_t) (record[3] & 0x7F);
    ++p.count;
    return p;
}

void NrpnSendCache::remember (const Plan& p) noexcept
{
    // Only the controllers that went out moved the synthesizer; the others already held these.
    cached = p.recordBytes;
}

void NrpnSendCache::forget() noexcept
{
    cached = { nothingCached, nothingCached, nothingCached };
}

void NrpnSendCache::keepOnlyCommon (const NrpnSendCache& other) noexcept
{
    // Where two ports disagree, the position is marked uncached, so its controller goes out.
    for (size_t i = 0; i < cached.size(); ++i)
        if (cached[i] != other.cached[i])
            cached[i] = nothingCached;
}
