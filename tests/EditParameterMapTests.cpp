#include "EditParameterMap.h"
#include "PatchFieldMap.h"
#include "PatchRecord.h"

#include <gtest/gtest.h>

#include <vector>

using namespace EditParameterMap;

namespace
{
BindingKey perObject (int control, int slot, int boundParameter = 0)
{
    return { control, slot, -1, boundParameter, false };
}
} // namespace

TEST (EditParameterMap, SendTargets)
{
    struct Case
    {
        int control, slot, lfo, eg, active;
        bool sends;
        int object, parameter;
        FlagBit flag;
    };
    const Case cases[] = {
        // EG controls: global EGn on object 0, the object's own EG otherwise.
        { 51, 2, 0, 1, 5, true, 0, 89, FlagBit::none },
        { 51, 2, 0, 255, 5, true, 5, 71, FlagBit::none },
        { 51, 0, 0, 3, 5, true, 0, 15, FlagBit::none },
        { 52, 2, 0, 4, 9, true, 9, 75, FlagBit::none },
        { 53, 3, 0, 0, 5, true, 0, 96, FlagBit::repeat },
        { 54, 3, 0, 255, 5, true, 5, 72, FlagBit::restart },
        { 55, 0, 0, 2, 5, true, 0, 46, FlagBit::none },
        // LFOx controls: one parameter for the rate knob and the sync combo.
        { 46, 0, 2, 255, 5, true, 0, 6, FlagBit::none },
        { 46, 2, 2, 255, 5, true, 0, 6, FlagBit::none },
        { 46, 4, 3, 255, 5, true, 0, 75, FlagBit::none },
        { 45, 2, 1, 255, 5, true, 0, 81, FlagBit::none },
        { 45, 3, 1, 255, 5, true, 0, 77, FlagBit::none },
        // A choice that names no LFO sends nothing for the LFOx controls.
        { 45, 2, 4, 255, 5, false, 0, 0, FlagBit::none },
        { 46, 0, 200, 255, 5, false, 0, 0, FlagBit::none },
        // Knob-less waveform controls: their button sends nothing.
        { 45, 0, 0, 255, 5, false, 0, 0, FlagBit::none },
        { 48, 0, 0, 255, 5, false, 0, 0, FlagBit::none },
        // The rest follow the active object with the parameter they were given.
        { 41, 1, 4, 255, 12, true, 12, 31, FlagBit::none },
        { 48, 2, 4, 255, 12, true, 12, 85, FlagBit::none },
        { 56, 0, 4, 255, 12, true, 12, 5, FlagBit::none },
    };
    const std::map<std::pair<int, int>, int> bound { { { 41, 1 }, 31 }, { { 48, 2 }, 85 }, { { 56, 0 }, 5 } };

    for (auto& c : cases)
    {
        const auto it = bound.find ({ c.control, c.slot });
        const auto t = sendTarget (perObject (c.control, c.slot, it == bound.end() ? 0 : it->second),
                                   { c.active, c.lfo, c.eg });
        const auto where = "control " + std::to_string (c.control) + " slot " + std::to_string (c.slot);
        EXPECT_EQ (t.sends, c.sends) << where;
        if (! c.sends)
            continue;
        EXPECT_EQ (t.object, c.object) << where;
        EXPECT_EQ (t.parameter, c.parameter) << where;
        EXPECT_EQ (t.flag, c.flag) << where;
    }

    // A binding that keeps its object goes out as it is, whatever the choices.
    const auto fixed = sendTarget ({ 22, 2, 22, 64, true }, { 5, 9, 9 });
    EXPECT_TRUE (fixed.sends);
    EXPECT_EQ (fixed.object, 22);
    EXPECT_EQ (fixed.parameter, 64);

    EXPECT_TRUE (sendTarget (perObject (47, 2, 80), {}).setsLfoChoice);
    EXPECT_TRUE (sendTarget (perObject (56, 2, 70), {}).setsEgChoice);
    EXPECT_FALSE (sendTarget (perObject (56, 0, 5), {}).setsEgChoice);
}

TEST (EditParameterMap, EgFlagByteChangesOnlyTheToggledBit)
{
    struct Case { uint8_t stored; FlagBit bit; bool on; uint8_t sent; };
    const Case cases[] = {
        { 0, FlagBit::repeat, true, 2 },  { 1, FlagBit::repeat, true, 3 },   // restart from the patch stays
        { 3, FlagBit::repeat, false, 1 }, { 2, FlagBit::restart, true, 3 },
        { 3, FlagBit::restart, false, 2 }, { 0, FlagBit::restart, false, 0 },
        { 0xFE, FlagBit::restart, true, 3 }, // bits the synth does not use are not carried
    };
    for (auto& c : cases)
        EXPECT_EQ (egFlagByte (c.stored, c.bit, c.on), c.sent) << (int) c.stored << " " << (int) c.bit << " " << c.on;
}

// What a panel binding sends, the panel reads back from the same place: values go into a
// patch through the field map as the worker stores them, and each binding reloads its value.
TEST (EditParameterMap, LoadedValuesAreTheOnesSent)
{
    std::vector<uint8_t> patch (patchRecordSize);
    stampPatchHeader (patch.data());

    struct Case { int control, slot, lfo, eg, value; };
    const Case cases[] = {
        { 39, 0, 0, 255, -1200 }, { 39, 1, 0, 255, 800 }, { 44, 2, 0, 255, 5 },
        { 45, 2, 2, 255, 17 },    { 45, 3, 2, 255, 1 },    { 46, 0, 1, 255, 3000 }, { 46, 2, 3, 255, -12 },
        { 46, 4, 0, 255, 2 },     { 47, 0, 0, 255, -300 }, { 48, 2, 0, 255, 40 },   { 49, 0, 0, 255, 4000 },
        { 50, 2, 0, 255, 2 },     { 51, 0, 1, 2, 1234 },   { 51, 2, 0, 255, 6 },    { 52, 0, 0, 0, 2048 },
        { 52, 2, 0, 3, 1 },       { 53, 0, 0, 255, 100 },  { 53, 3, 0, 1, 2 },      { 54, 0, 0, 255, 4095 },
        { 54, 3, 0, 2, 1 },       { 55, 0, 0, 3, 3500 },   { 56, 0, 0, 255, -4095 },
    };
    for (auto& c : cases)
    {
        const Choices choices { 7, c.lfo, c.eg };
        auto key = perObject (c.control, c.slot);
        // Controls that follow the active object send the parameter the panel table gave
        // them, which is the one they read.
        key.parameter = loadSource (key, perObject (c.control, 0), choices).parameter;
        const auto t = sendTarget (key, choices);
        ASSERT_TRUE (t.sends);
        const int wire = c.value + 8192;
        const uint8_t record[4] { (uint8_t) t.object, (uint8_t) t.parameter, (uint8_t) (wire / 128), (uint8_t) (wire % 128) };
        applyParameterRecord (patch.data(), record);

        const auto source = loadSource (key, perObject (c.control, 0), choices);
        ASSERT_TRUE (source.loads) << c.control;
        EXPECT_EQ (source.object, t.object) << c.control << "/" << c.slot;
        EXPECT_EQ (source.parameter, t.parameter) << c.control << "/" << c.slot;
        EXPECT_NEAR (readSourceValue (patch.data(), source), c.value, 1) << c.control << "/" << c.slot;
    }
}

TEST (EditParameterMap, ObjectControlsReadTheirBlockWithBias)
{
    std::vector<uint8_t> patch (patchRecordSize);
    stampPatchHeader (patch.data());
    const int bias = 30;
    const int at = getObjectBlockOffset (3) + objectBiasOffset;
    patch[(size_t) at] = (uint8_t) bias;
    stampPatchHeader (patch.data());

    // OSC1 Pitch sent as 7000 (unsigned): the block keeps 3 x 7000 - bias; the knob reads 7000.
    const uint8_t pitch[4] { 3, 1, (uint8_t) (7000 / 128), (uint8_t) (7000 % 128) };
    applyParameterRecord (patch.data(), pitch);
    const uint8_t option[4] { 3, 64, 64, 4 };
    applyParameterRecord (patch.data(), option);

    const BindingKey knob { 3, 0, 3, 1, true }, combo { 3, 2, 3, 64, true };
    const Choices choices;
    EXPECT_EQ (readSourceValue (patch.data(), loadSource (knob, knob, choices)), 7000);
    EXPECT_EQ (readSourceValue (patch.data(), loadSource (combo, knob, choices)), 4);

    // A fixed-object control whose main parameter is not 1, and the preset buttons, keep theirs.
    const BindingKey other { 20, 0, 20, 10, true };
    EXPECT_FALSE (loadSource (other, other, choices).loads);
    EXPECT_FALSE (loadSource ({ 35, 3, 0, 1, false }, { 35, 0, 0, 1, false }, choices).loads);
}

TEST (EditParameterMap, ChoicesFromThePatch)
{
    std::vector<uint8_t> patch (patchRecordSize);
    stampPatchHeader (patch.data());
    const int block = getObjectBlockOffset (5);

    // A new patch's own-EG default (255) and LFO1.
    patch[(size_t) block + 28] = 255;
    auto c = choicesFromPatch (patch.data(), 5);
    EXPECT_EQ (c.egChoice, 255);
    EXPECT_EQ (c.lfoChoice, 0);
    EXPECT_EQ (readSourceValue (patch.data(), loadSource (perObject (56, 2), perObject (56, 0), c)), 255);

    patch[(size_t) block + 28] = 2;
    c = choicesFromPatch (patch.data(), 5);
    EXPECT_EQ (c.egChoice, 2);
    EXPECT_EQ (readSourceValue (patch.data(), loadSource (perObject (56, 2), perObject (56, 0), c)), 2);

    // An LFO choice only a patch made elsewhere holds: the LFOx controls load nothing.
    patch[(size_t) block + 44] = 7;
    c = choicesFromPatch (patch.data(), 5);
    EXPECT_EQ (c.lfoChoice, 7);
    for (int slot : { 0, 2, 3, 4 })
    {
        EXPECT_FALSE (loadSource (perObject (45, slot), perObject (45, 0), c).loads);
        EXPECT_FALSE (loadSource (perObject (46, slot), perObject (46, 0), c).loads);
    }
}
