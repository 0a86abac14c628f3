#pragma once

#include <cstddef>
#include <cstdint>

// The four read-only banks of 50 factory patches, part of the program's constant data.
// Bank 0 is the initial preset set. Every record is a valid 4096-byte patch.
class FactoryBank
{
public:
    static constexpr int numBanks = 4;
    static constexpr int patchesPerBank = 50;
    static constexpr size_t bankSize = 50 * 4096;

    // One patch, or nullptr when bank or index is out of range. The data is constant and
    // lives for the whole process, so any thread may read it at any time.
    static const uint8_t* getPatch (int bank, int index) noexcept;

    // A whole bank: 50 records back to back (the image of a patch bank file), or nullptr.
    static const uint8_t* getBank (int bank) noexcept;

private:
    FactoryBank() = delete;
};
