#pragma once

#include <cstdint>

// The sim's own, deliberately small map from an NRPN parameter (object, parameter) to a field
// of its current patch: object-block parameters 1 (main value, less the block's bias field),
// 5, 10, 11, 25, 70 and 80, and global (object 0) LFO rates 4..7, LFO waveforms 80..83,
// EG attacks 20..23, EG sustains 36..39 and parameters 52 and 64..67. Anything else is not
// stored by the sim. Stateless.
class SimFieldMap
{
public:
    static constexpr int patchSize = 4096;

    // Start of an object's 108-byte block, or -1 for object 0 and objects without a block.
    static int blockStart (int object) noexcept;

    // Writes the value (14-bit, MSB and LSB 7 bits each, offset 8192) into the patch's field,
    // converted and limited as the patch stores it. Returns false, changing nothing, for a
    // parameter the sim does not map. Does not re-stamp the record.
    static bool apply (uint8_t* patch, int object, int parameter, int msb, int lsb) noexcept;
};
