#pragma once

#include <cstdint>
#include <vector>

// Compresses a 4096-byte screen image (128 x 64 pixels, 4 bits each) into the synthesizer's
// nibble run-length code. Nibble 2k is the low nibble of byte k, 2k + 1 the high nibble.
//
// The encoder only emits codes whose meaning is unambiguous: a value byte once (one nibble,
// selectors 0..6), a value byte repeated 2..16 times (repeat bit, count nibble), and a literal
// byte with the repeat bit (code, count, high nibble, low nibble), also for a single literal.
// It never emits a literal without the repeat bit. Stateless.
class SimScreenEncoder
{
public:
    static constexpr int imageSize = 4096;

    static std::vector<uint8_t> encode (const uint8_t* image, int size = imageSize);
};
