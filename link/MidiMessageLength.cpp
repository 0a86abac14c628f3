#include "MidiMessageLength.h"

namespace
{
// Bytes of a message by status byte, F0 (SysEx) excepted. The undefined system bytes
// (F4, F5, F9, FD) and a lone F7 stand alone, as one byte.
int lengthForStatus (uint8_t status) noexcept
{
    switch (status & 0xF0)
    {
        case 0x80: case 0x90: case 0xA0: case 0xB0: case 0xE0: return 3;
        case 0xC0: case 0xD0: return 2;
        default: break;
    }

    switch (status)
    {
        case 0xF1: case 0xF3: return 2;
        case 0xF2: return 3;
        default: return 1;
    }
}
} // namespace

int midiMessageLength (const uint8_t* data, int available) noexcept
{
    if (data == nullptr || available <= 0 || data[0] < 0x80)
        return 0;

    if (data[0] == 0xF0)
    {
        for (int i = 1; i < available; ++i)
            if (data[i] == 0xF7)
                return i + 1;
        return 0;
    }

    const int length = lengthForStatus (data[0]);
    if (length > available)
        return 0;

    for (int i = 1; i < length; ++i)
        if (data[i] >= 0x80)
            return 0;

    return length;
}
