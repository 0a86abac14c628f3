/*
 * Integer and single-precision arithmetic that turns panel values and record bytes into stored
 * values, each result clamped to its range.
 */
#include "ValueCurves.h"

#include <algorithm>
#include <cmath>

int32_t rateCurve (int32_t v) noexcept
{
    const int32_t c = std::clamp (v, -8379, 8379);
    // With v = 100, 100*100/274 truncates to 36, 36*100/900 is 4, so the result is 104.
    return c + ((c * c / 274) * c) / 900;
}

int32_t timeCurveInverse (int32_t storedTime) noexcept
{
    // A stored time of 0 or below counts as 1, which keeps the division and the logarithm finite.
    const float ratio = 312076.0f / (float) std::max (storedTime, 1);
    const auto r = (int32_t) (std::log (ratio) * 394.76f);
    return std::clamp (r, 0, 4095);
}

int32_t decodeRecordValue (int32_t minimum, int32_t maximum, const uint8_t* r) noexcept
{
    const int32_t v = (int32_t) r[2] * 128 + (int32_t) r[3] - 8192;
    return std::clamp (v, minimum, maximum);
}

int32_t decodePitchRecordValue (const uint8_t* r) noexcept
{
    return std::min (3 * ((int32_t) r[2] * 128 + (int32_t) r[3]), 36000);
}
