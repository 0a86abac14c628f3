#pragma once

#include <cstdint>

// Which synthesizer parameter a panel binding addresses once the page has chosen its object,
// LFO and EG, and where in the patch the panel reads it back. The per-object controls 39..56
// follow the active object; controls 45/46 address one of the four global LFOs, 51..55 one
// of the four global EGs or the object's own EG.
namespace EditParameterMap
{
struct Choices
{
    int activeObject = 1;
    int lfoChoice = 0;   // 0..3 = LFO1..LFO4; anything else addresses no LFO
    int egChoice = 255;  // 0..3 = EG1..EG4; anything above = the object's own EG
};

// What a binding is, as far as addressing goes.
struct BindingKey
{
    int controlNumber = 0;
    int slot = 0;
    int object = 0;
    int parameter = 0;
    bool fixedObject = false;
};

enum class FlagBit
{
    none,
    repeat,   // bit 1 of an EG's flag byte
    restart   // bit 0
};

struct SendTarget
{
    bool sends = false;          // false: nothing may go out for this binding now
    int object = 0;
    int parameter = 0;
    FlagBit flag = FlagBit::none;
    bool setsLfoChoice = false;  // the value becomes the page's LFO choice
    bool setsEgChoice = false;   // the value becomes the page's EG choice
};

enum class ValueForm
{
    plain,           // the field as stored
    mainWithBias,    // parameter 1 plus the block's bias; a third of it for the pitches
    timeInverse,     // an envelope time turned back into a panel value
    repeatBit,       // flag byte AND 2
    restartBit       // flag byte AND 1
};

struct LoadSource
{
    bool loads = false;
    int object = 0;
    int parameter = 0;
    ValueForm form = ValueForm::plain;
};

// A choice of LFO that names one of the four global LFOs.
inline bool addressesGlobalLfo (int lfoChoice) noexcept { return lfoChoice >= 0 && lfoChoice <= 3; }
inline bool addressesGlobalEg (int egChoice) noexcept { return egChoice >= 0 && egChoice <= 3; }

// Controls shown disabled while the chosen LFO is none of the four (45 and 46).
inline bool followsLfoChoice (int controlNumber) noexcept { return controlNumber == 45 || controlNumber == 46; }

SendTarget sendTarget (const BindingKey& binding, const Choices& choices) noexcept;

// binding0 decides the block for the object controls (their binding 0 carries the object).
LoadSource loadSource (const BindingKey& binding, const BindingKey& binding0, const Choices& choices) noexcept;

// The flag byte an EG toggle sends: the EG's flags as the edit buffer holds them, with only
// the toggled bit changed.
uint8_t egFlagByte (uint8_t storedFlags, FlagBit bit, bool on) noexcept;

// The EG and LFO choices stored in an object's block (parameters 70 and 80); the defaults
// when the object has no block.
Choices choicesFromPatch (const uint8_t* patch, int activeObject) noexcept;

// A source's value in a patch (through the field map) as the panel shows it; 0 where the
// pair names no field.
int32_t readSourceValue (const uint8_t* patch, const LoadSource& source) noexcept;
} // namespace EditParameterMap
