#include "SimFieldMap.h"

#include <algorithm>
#include <cmath>

namespace
{
enum class Rule
{
    bipolar,
    level,
    lfoRate,
    choice,
    time,
    byte
};

struct Field
{
    int parameter;
    int offset;
    int width;
    Rule rule;
    int choiceMax;
};

// Object 0: the first parameter of each group of four (LFO n / EG n adds n - 1), its offset
// for n = 1 and the distance between successive groups.
struct GlobalGroup
{
    int firstParameter;
    int offset;
    int stride;
    int width;
    Rule rule;
    int choiceMax;
};

// LFO n sits at 44 + 8 (n - 1), EG n at 76 + 20 (n - 1).
constexpr GlobalGroup globalGroups[] = {
    { 72, 44, 8, 1, Rule::choice, 2 },   // LFO trigger
    { 80, 45, 8, 1, Rule::choice, 49 },  // LFO waveform
    { 4, 46, 8, 2, Rule::lfoRate, 0 },   // LFO frequency (negative: tempo-sync division)
    { 76, 49, 8, 1, Rule::choice, 1 },   // LFO single-shot
    { 12, 76, 20, 2, Rule::level, 0 },   // EG delay
    { 36, 78, 20, 2, Rule::level, 0 },   // EG sustain
    { 20, 80, 20, 4, Rule::time, 0 },    // EG attack
    { 28, 84, 20, 4, Rule::time, 0 },    // EG decay
    { 44, 88, 20, 4, Rule::time, 0 },    // EG release
    { 88, 92, 20, 1, Rule::choice, 7 },  // EG trigger
    { 104, 93, 20, 1, Rule::choice, 2 }, // EG shape
    { 96, 94, 20, 1, Rule::choice, 3 },  // EG repeat / restart flags
    { 64, 168, 1, 1, Rule::choice, 89 }, // parameters 64..67
};

constexpr Field globalSingles[] = {
    { 52, 157, 1, Rule::choice, 2 },
    { 53, 158, 2, Rule::choice, 2 },
    { 54, 162, 1, Rule::choice, 1 },
};

// Offsets from the block start; parameter 1 (the main value) is handled on its own.
constexpr Field blockFields[] = {
    { 10, 4, 2, Rule::level, 0 },      // own EG delay
    { 13, 6, 2, Rule::level, 0 },      // own EG sustain
    { 11, 8, 4, Rule::time, 0 },       // own EG attack
    { 12, 12, 4, Rule::time, 0 },      // own EG decay
    { 14, 16, 4, Rule::time, 0 },      // own EG release
    { 71, 20, 1, Rule::choice, 7 },    // EG trigger
    { 75, 21, 1, Rule::choice, 2 },    // EG shape
    { 72, 22, 1, Rule::choice, 3 },    // EG flags
    { 70, 28, 1, Rule::byte, 0 },      // EG choice
    { 5, 30, 2, Rule::bipolar, 0 },    // EG modulation depth
    { 80, 44, 1, Rule::choice, 3 },    // LFOx choice
    { 20, 46, 2, Rule::bipolar, 0 },   // LFOx modulation amount
    { 86, 48, 1, Rule::choice, 2 },    // LFO trigger
    { 85, 49, 1, Rule::choice, 49 },   // LFO waveform
    { 25, 50, 2, Rule::level, 0 },     // LFO frequency
    { 26, 52, 2, Rule::bipolar, 0 },   // LFO modulation amount
    { 88, 54, 1, Rule::choice, 2 },    // LFO cross modulation
    { 87, 55, 1, Rule::choice, 1 },    // LFO single-shot
    { 64, 56, 1, Rule::choice, 7 },    // option combo
    { 65, 57, 1, Rule::choice, 6 },    // note tracking
    { 115, 60, 1, Rule::choice, 8 },   // note: alternate destination, amount, alternate amount
    { 55, 62, 2, Rule::bipolar, 0 },
    { 56, 64, 2, Rule::bipolar, 0 },
    { 110, 66, 1, Rule::choice, 8 },   // velocity
    { 50, 68, 2, Rule::bipolar, 0 },
    { 51, 70, 2, Rule::bipolar, 0 },
    { 90, 72, 1, Rule::choice, 8 },    // M1
    { 30, 74, 2, Rule::bipolar, 0 },
    { 31, 76, 2, Rule::bipolar, 0 },
    { 95, 78, 1, Rule::choice, 8 },    // M2
    { 35, 80, 2, Rule::bipolar, 0 },
    { 36, 82, 2, Rule::bipolar, 0 },
    { 100, 84, 1, Rule::choice, 8 },   // M3
    { 40, 86, 2, Rule::bipolar, 0 },
    { 41, 88, 2, Rule::bipolar, 0 },
    { 105, 90, 1, Rule::choice, 8 },   // M4
    { 45, 92, 2, Rule::bipolar, 0 },
    { 46, 94, 2, Rule::bipolar, 0 },
};

int32_t convert (Rule rule, int choiceMax, int raw)
{
    const int v = raw - 8192;
    switch (rule)
    {
        case Rule::bipolar: return std::clamp (v, -4095, 4095);
        case Rule::level: return std::clamp (v, 0, 4095);
        case Rule::lfoRate: return std::clamp (v, -33, 4095);
        case Rule::choice: return std::clamp (v, 0, choiceMax);
        case Rule::byte: return std::clamp (v, 0, 255);
        case Rule::time:
        {
            if (v <= 0)
                return 312076;
            const float w = (float) -std::min (v, 4095);
            return (int32_t) (std::exp (w / 394.76f) * 312076.0f);
        }
    }
    return 0;
}

void store (uint8_t* at, int width, int32_t value)
{
    const uint32_t bits = (uint32_t) value;
    for (int i = 0; i < width; ++i)
        at[i] = (uint8_t) (bits >> (8 * i));
}

bool isPitch (int object)
{
    return object == 3 || object == 10 || object == 17;
}
} // namespace

int SimFieldMap::blockStart (int object) noexcept
{
    if (object >= 1 && object <= 29)
        return 100 + 108 * object;
    if (object >= 31 && object <= 33)
        return 108 * object - 8;
    if (object == 35)
        return 3664;
    return -1;
}

bool SimFieldMap::apply (uint8_t* patch, int object, int parameter, int msb, int lsb) noexcept
{
    const int raw = ((msb & 0x7F) << 7) | (lsb & 0x7F);

    if (object == 0)
    {
        for (const auto& g : globalGroups)
        {
            const int n = parameter - g.firstParameter;
            if (n >= 0 && n < 4)
            {
                store (patch + g.offset + n * g.stride, g.width, convert (g.rule, g.choiceMax, raw));
                return true;
            }
        }
        for (const auto& f : globalSingles)
        {
            if (f.parameter == parameter)
            {
                store (patch + f.offset, f.width, convert (f.rule, f.choiceMax, raw));
                return true;
            }
        }
        return false;
    }

    const int block = blockStart (object);
    if (block < 0)
        return false;

    if (parameter == 1)
    {
        const int32_t main = isPitch (object) ? std::min (3 * raw, 36000) : convert (Rule::bipolar, 0, raw);
        const int16_t bias = (int16_t) (patch[block + 58] | (patch[block + 59] << 8));
        store (patch + block, 4, main - bias);
        return true;
    }

    for (const auto& f : blockFields)
    {
        if (f.parameter == parameter)
        {
            store (patch + block + f.offset, f.width, convert (f.rule, f.choiceMax, raw));
            return true;
        }
    }
    return false;
}
