#pragma once

#include <cstdint>

// The sim's own map from an NRPN parameter (object, parameter) to a field of its current
// patch, as the synthesizer stores it: every field of the global block (four LFOs, four EGs
// and the global parameters 52, 53, 54 and 64..67) and the 39 fields of each object block
// (parameter 1 as the main value less the block's bias field). Anything else is not stored.
// Stateless.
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
