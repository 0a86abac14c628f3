/*
 * Resolves the (object, parameter) pair of a four-byte NRPN record to a little-endian field of the
 * patch and stores the record's value there. Object 0 is looked up in the global layout built by
 * findGlobalRule; every other object uses the single blockFields table, shifted by its block
 * start. convert turns the 14-bit value into the stored value by the field's rule.
 * applyParameterRecord and resetObjectFields write through writeField and then re-stamp the patch
 * header.
 */
#include "PatchFieldMap.h"
#include "PatchRecord.h"
#include "TimeCurve.h"

#include <algorithm>

namespace
{
enum class Rule
{
    bipolar,    // -4095..4095
    level,      // 0..4095
    lfoRate,    // -33..4095; negatives pick a tempo-sync division
    choice,     // 0..limit
    time,       // falling envelope-time curve
    main        // pitch (3 x raw) for the oscillators, bipolar elsewhere; minus the bias
};

struct FieldRule
{
    int parameter;
    int offset;     // global block: from the record start; object block: from the block start
    int width;
    bool isSigned;
    Rule rule;
    int limit;      // for choices
};

// Object block, in offset order.
constexpr FieldRule blockFields[] = {
    { 1,   0, 4, true,  Rule::main,    0 },
    { 10,  4, 2, false, Rule::level,   0 },
    { 13,  6, 2, false, Rule::level,   0 },
    { 11,  8, 4, false, Rule::time,    0 },
    { 12, 12, 4, false, Rule::time,    0 },
    { 14, 16, 4, false, Rule::time,    0 },
    { 71, 20, 1, false, Rule::choice,  7 },
    { 75, 21, 1, false, Rule::choice,  2 },
    { 72, 22, 1, false, Rule::choice,  3 },
    { 70, 28, 1, false, Rule::choice,  255 },
    { 5,  30, 2, true,  Rule::bipolar, 0 },
    { 80, 44, 1, false, Rule::choice,  3 },
    { 20, 46, 2, true,  Rule::bipolar, 0 },
    { 86, 48, 1, false, Rule::choice,  2 },
    { 85, 49, 1, false, Rule::choice,  49 },
    { 25, 50, 2, false, Rule::level,   0 },
    { 26, 52, 2, true,  Rule::bipolar, 0 },
    { 88, 54, 1, false, Rule::choice,  2 },
    { 87, 55, 1, false, Rule::choice,  1 },
    { 64, 56, 1, false, Rule::choice,  7 },
    { 65, 57, 1, false, Rule::choice,  6 },
    { 115, 60, 1, false, Rule::choice, 8 },
    { 55, 62, 2, true,  Rule::bipolar, 0 },
    { 56, 64, 2, true,  Rule::bipolar, 0 },
    { 110, 66, 1, false, Rule::choice, 8 },
    { 50, 68, 2, true,  Rule::bipolar, 0 },
    { 51, 70, 2, true,  Rule::bipolar, 0 },
    { 90, 72, 1, false, Rule::choice,  8 },
    { 30, 74, 2, true,  Rule::bipolar, 0 },
    { 31, 76, 2, true,  Rule::bipolar, 0 },
    { 95, 78, 1, false, Rule::choice,  8 },
    { 35, 80, 2, true,  Rule::bipolar, 0 },
    { 36, 82, 2, true,  Rule::bipolar, 0 },
    { 100, 84, 1, false, Rule::choice, 8 },
    { 40, 86, 2, true,  Rule::bipolar, 0 },
    { 41, 88, 2, true,  Rule::bipolar, 0 },
    { 105, 90, 1, false, Rule::choice, 8 },
    { 45, 92, 2, true,  Rule::bipolar, 0 },
    { 46, 94, 2, true,  Rule::bipolar, 0 },
};

// Linear search; each parameter number appears once in blockFields, so the first match is the only
// one.
const FieldRule* findBlockRule (int parameter) noexcept
{
    for (const auto& f : blockFields)
        if (f.parameter == parameter)
            return &f;
    return nullptr;
}

// The global block: four LFOs of 8 bytes from 44, four EGs of 20 bytes from 76, then a few
// single fields. Parameter numbers of LFO n and EG n are the first number plus n - 1.
bool findGlobalRule (int parameter, FieldRule& out) noexcept
{
    struct Group { int firstParameter; int offset; int width; bool isSigned; Rule rule; int limit; };

    constexpr Group lfoFields[] = {
        { 72, 0, 1, false, Rule::choice,  2 },
        { 80, 1, 1, false, Rule::choice,  49 },
        { 4,  2, 2, true,  Rule::lfoRate, 0 },
        { 76, 5, 1, false, Rule::choice,  1 },
    };
    constexpr Group egFields[] = {
        { 12,   0, 2, false, Rule::level,  0 },
        { 36,   2, 2, false, Rule::level,  0 },
        { 20,   4, 4, false, Rule::time,   0 },
        { 28,   8, 4, false, Rule::time,   0 },
        { 44,  12, 4, false, Rule::time,   0 },
        { 88,  16, 1, false, Rule::choice, 7 },
        { 104, 17, 1, false, Rule::choice, 2 },
        { 96,  18, 1, false, Rule::choice, 3 },
    };

    for (const auto& g : lfoFields)
        if (parameter >= g.firstParameter && parameter < g.firstParameter + 4)
        {
            // Example: parameter 5 is the rate of LFO 2, at 44 + 8 + 2 = 54, two bytes, signed.
            out = { parameter, 44 + 8 * (parameter - g.firstParameter), g.width, g.isSigned, g.rule, g.limit };
            out.offset += g.offset;
            return true;
        }

    for (const auto& g : egFields)
        if (parameter >= g.firstParameter && parameter < g.firstParameter + 4)
        {
            // Example: parameter 30 is the second time of EG 3, at 76 + 40 + 8 = 124; EG 4 ends at
            // 156, just before the single fields.
            out = { parameter, 76 + 20 * (parameter - g.firstParameter), g.width, g.isSigned, g.rule, g.limit };
            out.offset += g.offset;
            return true;
        }

    switch (parameter)
    {
        case 52: out = { 52, 157, 1, false, Rule::choice, 2 }; return true;
        case 53: out = { 53, 158, 2, false, Rule::choice, 2 }; return true;
        case 54: out = { 54, 162, 1, false, Rule::choice, 1 }; return true;
        default: break;
    }

    if (parameter >= 64 && parameter <= 67)
    {
        // Parameters 64..67 are bytes 168..171, each a choice of 0..89.
        out = { parameter, 168 + parameter - 64, 1, false, Rule::choice, 89 };
        return true;
    }
    return false;
}

// Resolves (object, parameter) to a rule with its absolute offset.
bool findRule (int object, int parameter, FieldRule& out) noexcept
{
    if (object == 0)
        return findGlobalRule (parameter, out);

    // A block offset of -1 (object 30, 34, negative or above 35) means the pair names no field.
    const int block = getObjectBlockOffset (object);
    if (block < 0)
        return false;

    const FieldRule* f = findBlockRule (parameter);
    if (f == nullptr)
        return false;

    out = *f;
    out.offset += block;
    return true;
}

int32_t readField (const uint8_t* p, int width, bool isSigned) noexcept
{
    uint32_t u = 0;
    // Builds the value from the highest byte down, so the bytes are little-endian: 0x34 0x12 reads
    // as 0x1234.
    for (int i = width; --i >= 0;)
        u = (u << 8) | p[i];

    if (isSigned && width < 4)
    {
        // Sign extension by flipping and then subtracting the top bit: width 2 with bytes FF FF
        // gives 0xFFFF ^ 0x8000 = 0x7FFF, minus 0x8000, which is -1. Four-byte fields need no
        // extension.
        const uint32_t sign = 1u << (8 * width - 1);
        return (int32_t) ((u ^ sign) - sign);
    }
    return (int32_t) u;
}

void writeField (uint8_t* p, int width, int32_t value) noexcept
{
    // Only the low width bytes are kept: -1 in two bytes is FF FF, and 300 in one byte is 0x2C.
    auto u = (uint32_t) value;
    for (int i = 0; i < width; ++i, u >>= 8)
        p[i] = (uint8_t) u;
}

int32_t convert (const FieldRule& f, int object, const uint8_t* record, const uint8_t* patch) noexcept
{
    // Each data byte carries 7 bits, so raw is 0..16383. v centres it: MSB 0x40 with LSB 0 gives v
    // = 0, and the ends are -8192 and 8191.
    const int32_t raw = (int32_t) (record[2] & 0x7F) * 128 + (record[3] & 0x7F);
    const int32_t v = raw - 8192;

    switch (f.rule)
    {
        case Rule::bipolar: return std::clamp (v, -4095, 4095);
        case Rule::level:   return std::clamp (v, 0, 4095);
        case Rule::lfoRate: return std::clamp (v, -33, 4095);
        case Rule::choice:  return std::clamp (v, 0, f.limit);
        case Rule::time:    return timeCurve (v);
        case Rule::main:
        {
            // Pitch objects store three times raw, capped at 36000, so raw 6000 gives 18000, the
            // default that defaultValue uses. In both branches the object's bias is subtracted, so
            // the stored value is relative to the bias.
            const int32_t main = isPitchObject (object) ? std::min (3 * raw, 36000)
                                                        : std::clamp (v, -4095, 4095);
            return main - readObjectBias (patch, object);
        }
    }
    return 0;
}

int32_t defaultValue (const FieldRule& f, int object, const uint8_t* patch) noexcept
{
    // Keyed by parameter number, so it only fits blockFields entries. The time fields take
    // timeCurve of a centred value, as convert does for v = 0. Parameter 1 subtracts the bias just
    // as convert does, and choice 70 takes its limit, 255.
    switch (f.parameter)
    {
        case 1:  return (isPitchObject (object) ? 18000 : 0) - readObjectBias (patch, object);
        case 11:
        case 12:
        case 14: return timeCurve (0);
        case 70: return 255;
        default: return 0;
    }
}

// Indexed by object; the nullptr entries at 0, 30 and 34 match the objects that
// getObjectBlockOffset gives no block.
constexpr const char* objectNames[highestSynthObject + 1] = {
    nullptr,
    "MASTER Pitch", "OSC1 Level", "OSC1 Pitch", "OSC1 Triangle Level", "OSC1 Sawtooth Level",
    "OSC1 PWM", "OSC1 PWM Level", "OSC2 Phase Modulation Depth", "OSC2 Level", "OSC2 Pitch",
    "OSC2 Triangle Level", "OSC2 Sawtooth Level", "OSC2 Square Level", "OSC2 Sub Level",
    "OSC3 Phase Modulation Depth", "OSC3 Level", "OSC3 Pitch", "OSC3 Triangle Level",
    "OSC3 Sawtooth Level", "OSC3 PWM", "OSC3 PWM Level", "Noise Level", "MIX Level",
    "LPF1 Frequency", "LPF1 Resonance Amount", "LPF1 Output Level", "HPF Frequency",
    "HPF Output Level", "FEEDBACK/EXTERN Input Level", nullptr, "LPF2 Frequency",
    "LPF2 Resonance Amount", "LPF2 Output Level", nullptr, "OUTPUT Level",
};
} // namespace

int getObjectBlockOffset (int object) noexcept
{
    // Blocks are packed without gaps: objects 1..29 run from 208 to 3340, objects 31..33 from 3340
    // (108 x 31 - 8) to 3664, and object 35 from 3664 to 3772. Objects 30 and 34 take no space.
    if (object >= 1 && object <= 29)
        return 100 + objectBlockSize * object;
    if (object >= 31 && object <= 33)
        return objectBlockSize * object - 8;
    if (object == 35)
        return 3664;
    return -1;
}

bool isPitchObject (int object) noexcept
{
    return object == 3 || object == 10 || object == 17;
}

const char* getSynthObjectName (int object) noexcept
{
    return (object >= 0 && object <= highestSynthObject) ? objectNames[object] : nullptr;
}

bool findPatchField (int object, int parameter, PatchField& field) noexcept
{
    FieldRule f {};
    if (! findRule (object, parameter, f))
        return false;

    field = { f.offset, f.width, f.isSigned };
    return true;
}

int32_t readPatchField (const uint8_t* patch, const PatchField& field) noexcept
{
    return readField (patch + field.offset, field.width, field.isSigned);
}

int32_t readObjectBias (const uint8_t* patch, int object) noexcept
{
    const int block = getObjectBlockOffset (object);
    // The bias is a signed two-byte field at 58..59, which no blockFields entry covers, so neither
    // a parameter record nor a reset writes it.
    return block < 0 ? 0 : readField (patch + block + objectBiasOffset, 2, true);
}

PatchFieldChange applyParameterRecord (uint8_t* patch, const uint8_t* nrpnRecord) noexcept
{
    PatchFieldChange change;
    const int object = nrpnRecord[0];
    const int parameter = nrpnRecord[1];
    FieldRule f {};

    if (findRule (object, parameter, f))
    {
        const int32_t before = readField (patch + f.offset, f.width, f.isSigned);
        writeField (patch + f.offset, f.width, convert (f, object, nrpnRecord, patch));

        change.fieldStored = true;
        // Compared as re-read, after writeField has cut the value to the field's width, so a
        // result that stores the same bytes counts as unchanged.
        change.valueChanged = readField (patch + f.offset, f.width, f.isSigned) != before;
        // Only object blocks count here; in the global block, 80 is one of the LFO fields.
        change.selectsModulationSource = object != 0 && (parameter == 70 || parameter == 80);
    }

    stampPatchHeader (patch);
    return change;
}

void resetObjectFields (uint8_t* patch, int object) noexcept
{
    const int block = getObjectBlockOffset (object);

    if (block >= 0)
    {
        // Parameter 1's default reads the bias, which this loop never writes, so the order of the
        // writes does not change any result.
        for (const auto& f : blockFields)
            writeField (patch + block + f.offset, f.width, defaultValue (f, object, patch));
    }

    stampPatchHeader (patch);
}
