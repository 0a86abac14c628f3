#pragma once

#include <array>
#include <cstdint>

// Builds NrpnRecords [object, parameter, value MSB, value LSB] from controllers 99, 98, 6 and
// 38. A record completes on every CC 38 once 99, 98 and 6 have each been seen at least once,
// with their latest values; the marks are never cleared. One assembler per link and source.
class NrpnAssembler
{
public:
    static bool isNrpnController (int controller) noexcept
    {
        return controller == 99 || controller == 98 || controller == 6 || controller == 38;
    }

    // Feeds one controller; true when it completed a record.
    bool assembleNRPN (int controller, int value) noexcept
    {
        const auto v = (uint8_t) value;
        switch (controller)
        {
            case 99: record[0] = v; marks |= 1; return false;
            case 98: record[1] = v; marks |= 2; return false;
            case 6:  record[2] = v; marks |= 4; return false;
            case 38:
                if ((marks & 7) != 7)
                    return false;
                record[3] = v;
                return true;
            default: return false;
        }
    }

    const uint8_t* getRecord() const noexcept { return record.data(); }
    int getMarks() const noexcept { return marks; }

private:
    std::array<uint8_t, 4> record {};
    int marks = 0;
};
