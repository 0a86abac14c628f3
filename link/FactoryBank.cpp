#include "FactoryBank.h"
#include "PatchRecord.h"

#include <BinaryData.h>

static_assert (FactoryBank::bankSize == FactoryBank::patchesPerBank * patchRecordSize);

const uint8_t* FactoryBank::getBank (int bank) noexcept
{
    // The embedded image is checked for its size when it is generated; a short one would be
    // a broken build, but it must still never be read past its end.
    if (bank < 0 || bank >= numBanks
        || (size_t) BinaryData::FactoryBanks_binSize < (size_t) numBanks * bankSize)
        return nullptr;

    return reinterpret_cast<const uint8_t*> (BinaryData::FactoryBanks_bin) + (size_t) bank * bankSize;
}

const uint8_t* FactoryBank::getPatch (int bank, int index) noexcept
{
    if (index < 0 || index >= patchesPerBank)
        return nullptr;

    const uint8_t* data = getBank (bank);
    return data == nullptr ? nullptr : data + (size_t) index * patchRecordSize;
}
