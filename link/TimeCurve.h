#pragma once

#include <cstdint>

// The patch stores envelope times on a falling curve: 312076 at panel value 0 (and below),
// 9 at 4095, one e-fold every 394.76 panel units. The arithmetic is single precision and
// the result truncated, as the synthesizer computes it, so that the edit buffer's checksum
// matches the one the synthesizer reports for the same sound.
int32_t timeCurve (int32_t v) noexcept;
