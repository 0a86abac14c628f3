#pragma once

#include <cstdint>

// Where each synthesizer parameter lives in a 4096-byte patch, and how a parameter record
// [object, parameter, value MSB, value LSB] is converted and limited before it is stored.
// Object 0 is the global block with fixed offsets; objects 1..29, 31..33 and 35 each own a
// 108-byte block. Every byte the map does not name is carried unchanged.

struct PatchField
{
    int offset = 0;     // from the start of the record
    int width = 0;      // 1, 2 or 4 bytes, little-endian
    bool isSigned = false;
};

// What one applied record did, so the caller can raise its refresh flags.
struct PatchFieldChange
{
    bool fieldStored = false;           // the pair names a field and it was written
    bool valueChanged = false;          // the field's bytes differ from before
    bool selectsModulationSource = false; // EG choice (70) or LFOx choice (80) of an object block
};

constexpr int objectBlockSize = 108;
constexpr int objectBiasOffset = 58;   // inside a block: subtracted from parameter 1 when stored
constexpr int highestSynthObject = 35;

// Block start of an object, or -1 for object 0, 30, 34 and anything outside 1..35.
int getObjectBlockOffset (int object) noexcept;

// The three oscillator pitches (objects 3, 10, 17), whose main value is 3 x the raw value.
bool isPitchObject (int object) noexcept;

// Panel and host name of an object ("OSC1 Pitch"), or nullptr where there is no block.
const char* getSynthObjectName (int object) noexcept;

// The field of (object, parameter), or false when the pair changes nothing in the patch.
bool findPatchField (int object, int parameter, PatchField& field) noexcept;

// A field's stored value, sign-extended where the field is signed.
int32_t readPatchField (const uint8_t* patch, const PatchField& field) noexcept;

// The bias field of an object block (0 where the object has no block).
int32_t readObjectBias (const uint8_t* patch, int object) noexcept;

// Converts the record's value by its field's rule, limits it, stores it, and then always
// re-stamps the patch (magic and checksum), also when the pair names no field.
PatchFieldChange applyParameterRecord (uint8_t* patch, const uint8_t* nrpnRecord) noexcept;

// Puts every field of one object block back to its default and re-stamps the patch. The
// bias field and the unnamed bytes stay. Object 0 or an object without a block only
// re-stamps.
void resetObjectFields (uint8_t* patch, int object) noexcept;

// After applyParameterRecord the link always asks for a modified-check; it asks the Edit
// page to reload unless the change came from the panel itself, and even then when the
// panel picked another modulation source (the page must show the newly chosen EG or LFO).
inline bool needsPanelRefresh (const PatchFieldChange& change, bool parameterFromPanel) noexcept
{
    return ! parameterFromPanel || change.selectsModulationSource;
}
