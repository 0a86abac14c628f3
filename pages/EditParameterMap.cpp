/*
 * Maps an Edit control's binding to the patch field it reads and the parameter it sends, given the
 * EG and LFO choices the patch currently holds. sendTarget and loadSource share the EG, LFO and
 * per-object tables. choicesFromPatch reads the active object's parameters 70 and 80 into those
 * choices, and readSourceValue reads a LoadSource's field and converts it by its form. egFlagByte
 * rebuilds the flag byte shared by the repeat and restart rows.
 */
#include "EditParameterMap.h"

#include "PatchFieldMap.h"
#include "ValueCurves.h"

namespace EditParameterMap
{
namespace
{
// Amount parameter (knob 1) of the six modulation controls 39..44; knob 2 is the next
// parameter, the alternate destination 60 further on.
int modulationAmountParameter (int controlNumber) noexcept
{
    constexpr int amounts[] = { 55, 50, 30, 35, 40, 45 };
    // Valid only for control numbers 39..44: control 41 gives 30, so knob 2 reads 31 and the
    // alternate destination 90.
    return amounts[controlNumber - 39];
}

struct EgRow
{
    int controlNumber, slot;
    int globalFirst; // EG1's parameter in the global block
    int own;         // the same in an object's block
    ValueForm form;
    FlagBit flag;
};

// Controls 53 and 54 at slot 3 share one byte (96 global, 72 own). Loading masks out the row's
// bit, and sending marks the bit to change with egFlagByte.
constexpr EgRow egRows[] = {
    { 51, 0, 12, 10, ValueForm::plain, FlagBit::none },
    { 51, 2, 88, 71, ValueForm::plain, FlagBit::none },
    { 52, 0, 20, 11, ValueForm::timeInverse, FlagBit::none },
    { 52, 2, 104, 75, ValueForm::plain, FlagBit::none },
    { 53, 0, 28, 12, ValueForm::timeInverse, FlagBit::none },
    { 53, 3, 96, 72, ValueForm::repeatBit, FlagBit::repeat },
    { 54, 0, 36, 13, ValueForm::plain, FlagBit::none },
    { 54, 3, 96, 72, ValueForm::restartBit, FlagBit::restart },
    { 55, 0, 44, 14, ValueForm::timeInverse, FlagBit::none },
};

// The first row matching both number and slot wins; nullptr when there is none.
const EgRow* findEgRow (int controlNumber, int slot) noexcept
{
    for (const auto& r : egRows)
        if (r.controlNumber == controlNumber && r.slot == slot)
            return &r;
    return nullptr;
}

struct LfoRow
{
    int controlNumber, slot, first;
};

// Controls 45 and 46 on the chosen global LFO (parameter = first + choice, object 0).
constexpr LfoRow lfoRows[] = {
    { 45, 2, 80 }, { 45, 3, 76 }, { 46, 0, 4 }, { 46, 2, 4 }, { 46, 4, 72 },
};

const LfoRow* findLfoRow (int controlNumber, int slot) noexcept
{
    for (const auto& r : lfoRows)
        if (r.controlNumber == controlNumber && r.slot == slot)
            return &r;
    return nullptr;
}

struct ObjectRow
{
    int controlNumber, slot, parameter;
};

// The per-object controls that read and send a field of the active object's block.
constexpr ObjectRow objectRows[] = {
    { 47, 0, 20 }, { 47, 2, 80 }, { 48, 2, 85 }, { 48, 3, 87 }, { 49, 0, 25 }, { 49, 2, 86 },
    { 50, 0, 26 }, { 50, 2, 88 }, { 56, 0, 5 },  { 56, 2, 70 },
};

const ObjectRow* findObjectRow (int controlNumber, int slot) noexcept
{
    for (const auto& r : objectRows)
        if (r.controlNumber == controlNumber && r.slot == slot)
            return &r;
    return nullptr;
}
} // namespace

SendTarget sendTarget (const BindingKey& b, const Choices& c) noexcept
{
    SendTarget t;
    t.sends = true;
    t.object = b.object;
    t.parameter = b.parameter;

    // A fixed-object binding sends its own object and parameter unchanged.
    if (b.fixedObject)
        return t;

    t.object = c.activeObject;

    // The waveform controls have no knob: their binding 0 stands for no value of its own,
    // so a click on the control's button makes it active without changing the sound.
    if ((b.controlNumber == 45 || b.controlNumber == 48) && b.slot == 0)
    {
        t.sends = false;
        return t;
    }

    if (followsLfoChoice (b.controlNumber))
    {
        const auto* row = findLfoRow (b.controlNumber, b.slot);
        // Nothing is sent when no LFO row matches or the choice does not address a global LFO.
        // Otherwise, for example, control 45 at slot 3 with choice 2 sends parameter 78 of object
        // 0.
        if (row == nullptr || ! addressesGlobalLfo (c.lfoChoice))
        {
            t.sends = false;
            return t;
        }
        t.object = 0;
        t.parameter = row->first + c.lfoChoice;
        return t;
    }

    if (const auto* row = findEgRow (b.controlNumber, b.slot))
    {
        // Control 52 at slot 0 with EG choice 1 sends parameter 21 of object 0 when that choice
        // addresses a global EG; otherwise it sends parameter 11 of the active object.
        const bool global = addressesGlobalEg (c.egChoice);
        t.object = global ? 0 : c.activeObject;
        t.parameter = global ? row->globalFirst + c.egChoice : row->own;
        t.flag = row->flag;
        return t;
    }

    // The remaining bindings keep their own parameter on the active object. Controls 47 and 56 at
    // slot 2 are the object rows for parameters 80 and 70, the fields choicesFromPatch reads the
    // LFO and EG choices from.
    t.setsLfoChoice = b.controlNumber == 47 && b.slot == 2;
    t.setsEgChoice = b.controlNumber == 56 && b.slot == 2;
    return t;
}

LoadSource loadSource (const BindingKey& b, const BindingKey& b0, const Choices& c) noexcept
{
    LoadSource s;
    const int n = b.controlNumber;

    if (b0.fixedObject)
    {
        // A fixed-object control loads only when its slot-0 binding is parameter 1; then slots 0,
        // 2 and 4 read parameters 1 (with bias), 64 and 65, and any other slot reads nothing.
        if (b0.parameter != 1)
            return s;

        s.object = b0.object;
        switch (b.slot)
        {
            case 0: s.parameter = 1; s.form = ValueForm::mainWithBias; break;
            case 2: s.parameter = 64; break;
            case 4: s.parameter = 65; break;
            default: return s;
        }
        s.loads = true;
        return s;
    }

    if (n >= 39 && n <= 44)
    {
        const int p = modulationAmountParameter (n);
        s.object = c.activeObject;
        switch (b.slot)
        {
            case 0: s.parameter = p; break;
            case 1: s.parameter = p + 1; break;
            case 2: s.parameter = p + 60; break;
            default: return s;
        }
        s.loads = true;
        return s;
    }

    if (const auto* row = findLfoRow (n, b.slot))
    {
        // The same rule as in sendTarget: an LFO choice that addresses no global LFO loads
        // nothing.
        if (! addressesGlobalLfo (c.lfoChoice))
            return s;
        s.loads = true;
        s.object = 0;
        s.parameter = row->first + c.lfoChoice;
        return s;
    }

    if (const auto* row = findEgRow (n, b.slot))
    {
        const bool global = addressesGlobalEg (c.egChoice);
        s.loads = true;
        s.object = global ? 0 : c.activeObject;
        s.parameter = global ? row->globalFirst + c.egChoice : row->own;
        s.form = row->form;
        return s;
    }

    if (const auto* row = findObjectRow (n, b.slot))
    {
        // Per-object rows read their fixed parameter of the active object.
        s.loads = true;
        s.object = c.activeObject;
        // The EG choice binding holds the choice itself (0..3 EGn, above 3 the own EG), as
        // its combo box shows and sends it.
        s.parameter = row->parameter;
        return s;
    }

    return s;
}

uint8_t egFlagByte (uint8_t storedFlags, FlagBit bit, bool on) noexcept
{
    // Repeat is the value 2 and restart the value 1, while FlagBit::none gives an empty mask. Only
    // the low two stored bits survive: stored 0x07 with restart turned off gives 0x02.
    const uint8_t mask = bit == FlagBit::repeat ? 2 : (bit == FlagBit::restart ? 1 : 0);
    const uint8_t flags = storedFlags & 3;
    return on ? (uint8_t) (flags | mask) : (uint8_t) (flags & ~mask);
}

Choices choicesFromPatch (const uint8_t* patch, int activeObject) noexcept
{
    // Choices whose field is not found for this object keep their default values.
    Choices c;
    c.activeObject = activeObject;
    PatchField field;
    if (findPatchField (activeObject, 70, field))
        c.egChoice = readPatchField (patch, field);
    if (findPatchField (activeObject, 80, field))
        c.lfoChoice = readPatchField (patch, field);
    return c;
}

int32_t readSourceValue (const uint8_t* patch, const LoadSource& s) noexcept
{
    if (! s.loads)
        return 0;

    PatchField field;
    if (! findPatchField (s.object, s.parameter, field))
        return 0;

    const int32_t v = readPatchField (patch, field);

    switch (s.form)
    {
        case ValueForm::mainWithBias:
        {
            const int32_t sum = v + readObjectBias (patch, s.object);
            // For a pitch object the sum is divided by 3 with truncation: a sum of 10 gives 3.
            return isPitchObject (s.object) ? sum / 3 : sum;
        }
        case ValueForm::timeInverse: return timeCurveInverse (v);
        // The repeat bit comes back as 0 or 2, not 0 or 1; the restart bit comes back as 0 or 1.
        case ValueForm::repeatBit:   return v & 2;
        case ValueForm::restartBit:  return v & 1;
        case ValueForm::plain:       break;
    }
    return v;
}
} // namespace EditParameterMap
