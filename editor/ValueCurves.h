#pragma once

#include <cstdint>

// Value curves shared by the Edit page's value texts and the patch's field rules. Pure
// functions; the arithmetic (32-bit integers, single-precision reals, truncation) is the
// synthesizer's own, so panel values, texts and stored fields agree with it exactly.
//
// The forward envelope-time curve is timeCurve (link/TimeCurve.h).

// LFO rate curve of a panel value: v limited to -8379..8379 (the largest magnitude for which
// the cubic term stays inside a signed 32-bit integer), then v + ((v*v/274)*v)/900.
int32_t rateCurve (int32_t v) noexcept;

// Panel value 0..4095 of a stored envelope time (the inverse of timeCurve, truncated).
int32_t timeCurveInverse (int32_t storedTime) noexcept;

// A parameter record's 14-bit value less the 8192 offset, limited to [minimum, maximum].
int32_t decodeRecordValue (int32_t minimum, int32_t maximum, const uint8_t* nrpnRecord) noexcept;

// An oscillator pitch record's stored value: three times the unsigned 14-bit value, at most
// 36000 (the highest pitch the panel can send, 12000).
int32_t decodePitchRecordValue (const uint8_t* nrpnRecord) noexcept;
