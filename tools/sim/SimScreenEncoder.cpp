#include "SimScreenEncoder.h"

#include <algorithm>

namespace
{
// The bytes a single code nibble stands for, by selector; selector 7 is the literal.
constexpr uint8_t selectorBytes[7] = { 0x00, 0xFF, 0x0F, 0xF0, 0x10, 0x01, 0x11 };

int selectorFor (uint8_t byte)
{
    for (int s = 0; s < 7; ++s)
        if (selectorBytes[s] == byte)
            return s;
    return 7;
}

class NibbleWriter
{
public:
    void put (int nibble)
    {
        if (odd)
            bytes.back() = (uint8_t) (bytes.back() | ((nibble & 0x0F) << 4));
        else
            bytes.push_back ((uint8_t) (nibble & 0x0F));
        odd = ! odd;
    }

    // A dangling final nibble stays 0: a decoder that has its 4096 bytes stops before it.
    std::vector<uint8_t> bytes;

private:
    bool odd = false;
};
} // namespace

std::vector<uint8_t> SimScreenEncoder::encode (const uint8_t* image, int size)
{
    NibbleWriter out;
    int i = 0;
    while (i < size)
    {
        const uint8_t value = image[i];
        int run = 1;
        while (i + run < size && run < 16 && image[i + run] == value)
            ++run;

        const int selector = selectorFor (value);
        if (selector == 7)
        {
            out.put (0x8 | 7);
            out.put (run - 1);
            out.put (value >> 4);
            out.put (value & 0x0F);
        }
        else if (run == 1)
        {
            out.put (selector);
        }
        else
        {
            out.put (0x8 | selector);
            out.put (run - 1);
        }
        i += run;
    }
    return out.bytes;
}
