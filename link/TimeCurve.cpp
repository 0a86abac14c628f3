/*
 * Evaluates the header's falling envelope-time curve, clamping panel values to 0..4095.
 */
#include "TimeCurve.h"

#include <cmath>

int32_t timeCurve (int32_t v) noexcept
{
    if (v <= 0)
        return 312076;

    const float w = (float) -(v < 4095 ? v : 4095);
    return (int32_t) (312076.0f * std::exp (w / 394.76f));
}
