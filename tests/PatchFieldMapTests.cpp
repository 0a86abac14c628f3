/*
 * Checks how four-byte parameter records become stored patch fields: the time curve, where each
 * object's block sits, which field a parameter names, how a value is converted and limited, and
 * what a page reset restores. Most tests run on PatchFixture, a record filled from a fixed-seed
 * generator and then stamped, so a stray write or a lost byte between fields shows up as a changed
 * byte. A typical test snapshots the record and applies one change. It then requires that only the
 * named field differs from byte 8 on and that the header stamp still validates.
 */
#include "PatchFieldMap.h"
#include "PatchRecord.h"
#include "TimeCurve.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
// A stamped patch full of arbitrary bytes, so that a write to the wrong place or a lost
// unnamed byte shows up.
struct PatchFixture : ::testing::Test
{
    // Sized to one whole patch record; SetUp fills every byte of it.
    std::vector<uint8_t> patch = std::vector<uint8_t> (patchRecordSize);

    void SetUp() override
    {
        // A fixed seed gives every run, and every re-run of SetUp, the same bytes, so a failing
        // case can be repeated exactly.
        std::mt19937 rng (42);
        for (auto& b : patch)
            b = (uint8_t) rng();
        // Stamping after the random fill makes the header valid, so a later isValidPatchRecord
        // check tests what the code under test left behind.
        stampPatchHeader (patch.data());
    }

    void setBias (int object, int16_t bias)
    {
        // The bias is a 16-bit value in the object's block, written low byte first: a bias of -7
        // is 0xFFF9 and goes in as 0xF9, then 0xFF.
        const int at = getObjectBlockOffset (object) + objectBiasOffset;
        patch[(size_t) at] = (uint8_t) bias;
        patch[(size_t) at + 1] = (uint8_t) ((uint16_t) bias >> 8);
    }

    int32_t field (int offset, int width, bool isSigned) const
    {
        // Reads one field back through the code under test, so a case checks offset, width and
        // sign together.
        return readPatchField (patch.data(), PatchField { offset, width, isSigned });
    }

    // Every byte from 8 on, except [from, from + width), is as it was.
    void expectOnlyChanged (const std::vector<uint8_t>& before, int from, int width) const
    {
        // Starts at 8 because the header stamp may rewrite bytes 0 to 7; a width of 0 checks every
        // byte from 8 on.
        for (int i = 8; i < (int) patchRecordSize; ++i)
        {
            if (i < from || i >= from + width)
            {
                ASSERT_EQ (patch[(size_t) i], before[(size_t) i]) << "byte " << i;
            }
        }
    }
};

// Packs object, parameter and the two halves of the value into the record that
// applyParameterRecord reads. As the expected values show, most fields take msb × 128 + lsb less
// 8192, so 64,0 is 0 and 63,88 is -40.
PatchFieldChange apply (std::vector<uint8_t>& patch, int object, int parameter, int msb, int lsb)
{
    const uint8_t record[4] = { (uint8_t) object, (uint8_t) parameter, (uint8_t) msb, (uint8_t) lsb };
    return applyParameterRecord (patch.data(), record);
}
} // namespace

// Besides the exact points, the loop checks that the curve never rises over 0 to 4095. The points
// also show that inputs below 0 stay at the ceiling 312076 and inputs past 4095 stay at 9.
TEST (TimeCurve, FallsFromItsCeilingToNine)
{
    // Exact values along the curve: a changed constant moves at least one of them.
    const struct
    {
        int32_t v, stored;
    } points[] = {
        { -5, 312076 }, { 0, 312076 }, { 1, 311286 }, { 10, 304269 }, { 100, 242239 }, { 1000, 24780 },
        { 2048, 1742 }, { 2500, 554 },  { 3000, 156 },  { 4000, 12 },     { 4095, 9 },     { 8191, 9 },
    };
    for (const auto& p : points)
        EXPECT_EQ (timeCurve (p.v), p.stored) << p.v;

    for (int v = 1; v <= 4095; ++v)
        ASSERT_LE (timeCurve (v), timeCurve (v - 1)) << v;
}

// Blocks are 108 bytes apart, and an object without one takes no space. Object 10 is at 208 + 9 ×
// 108 = 1180, and 31 follows 29 directly at 3232 + 108 = 3340 because 30 has no block.
TEST (PatchFieldMap, BlockOffsetsSkipTheMissingObjects)
{
    const std::pair<int, int> cases[] = {
        { 0, -1 }, { 1, 208 }, { 3, 424 }, { 10, 1180 }, { 29, 3232 }, { 30, -1 },
        { 31, 3340 }, { 32, 3448 }, { 33, 3556 }, { 34, -1 }, { 35, 3664 }, { 36, -1 }, { -1, -1 },
    };
    for (auto [object, offset] : cases)
        EXPECT_EQ (getObjectBlockOffset (object), offset) << object;

    EXPECT_STREQ (getSynthObjectName (29), "FEEDBACK/EXTERN Input Level");
    EXPECT_STREQ (getSynthObjectName (35), "OUTPUT Level");
    EXPECT_EQ (getSynthObjectName (30), nullptr);
}


TEST_F (PatchFixture, RecordsAreConvertedLimitedAndStoredInTheirField)
{
    struct Case { int object, parameter, msb, lsb; int16_t bias; int offset, width; bool isSigned; int32_t expected; };
    // Worked cases: 0,12,63,0 is 63 × 128 − 8192 = −128, held at 0, and 9,70,66,0 is 256, held at
    // 255 in its single byte. Pitch 3,1,16,0 is 16 × 128 = 2048, times 3 gives 6144, and less the
    // bias 100 gives 6044.
    const Case cases[] = {
        // global LFOs: rate may go negative (tempo sync) but not below -33
        { 0, 4, 63, 88, 0, 46, 2, true, -33 },
        { 0, 7, 64, 100, 0, 70, 2, true, 100 },
        { 0, 72, 64, 9, 0, 44, 1, false, 2 },
        { 0, 83, 127, 127, 0, 69, 1, false, 49 },
        { 0, 79, 64, 1, 0, 73, 1, false, 1 },
        // global EGs: levels, the falling time curve, choices
        { 0, 12, 63, 0, 0, 76, 2, false, 0 },
        { 0, 15, 127, 127, 0, 136, 2, false, 4095 },
        { 0, 20, 64, 0, 0, 80, 4, false, 312076 },
        { 0, 20, 64, 1, 0, 80, 4, false, 311286 },
        { 0, 20, 95, 127, 0, 80, 4, false, 9 },
        { 0, 20, 127, 127, 0, 80, 4, false, 9 },
        { 0, 20, 0, 0, 0, 80, 4, false, 312076 },
        { 0, 47, 64, 1, 0, 148, 4, false, 311286 },
        { 0, 91, 64, 20, 0, 152, 1, false, 7 },
        { 0, 105, 64, 3, 0, 113, 1, false, 2 },
        { 0, 99, 64, 3, 0, 154, 1, false, 3 },
        // single global fields
        { 0, 52, 64, 5, 0, 157, 1, false, 2 },
        { 0, 53, 64, 5, 0, 158, 2, false, 2 },
        { 0, 54, 64, 5, 0, 162, 1, false, 1 },
        { 0, 66, 64, 100, 0, 170, 1, false, 89 },
        // main value: pitch is 3 x raw up to 36000, others bipolar; both less the bias
        { 3, 1, 127, 127, 100, 424, 4, true, 35900 },
        { 3, 1, 16, 0, 100, 424, 4, true, 6044 },
        { 5, 1, 0, 0, -7, 640, 4, true, -4088 },
        { 35, 1, 95, 127, 0, 3664, 4, true, 4095 },
        // object blocks
        { 2, 11, 64, 1, 0, 324, 4, false, 311286 },
        { 9, 70, 66, 0, 0, 1100, 1, false, 255 },
        { 9, 70, 63, 127, 0, 1100, 1, false, 0 },
        { 31, 80, 64, 9, 0, 3384, 1, false, 3 },
        { 33, 20, 0, 0, 0, 3602, 2, true, -4095 },
        { 17, 115, 64, 9, 0, 1996, 1, false, 8 },
        { 24, 25, 127, 127, 0, 2742, 2, false, 4095 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.object << "," << c.parameter << "," << c.msb << "," << c.lsb);
        // Re-running SetUp with the same seed gives each case the same starting bytes, free of the
        // previous case's write.
        SetUp();
        // Object 0 has no block, so there is no bias to set.
        if (c.object != 0)
            setBias (c.object, c.bias);
        // setBias touched the body after SetUp's stamp, so restamping makes the snapshot a valid
        // record to start from.
        stampPatchHeader (patch.data());
        const auto before = patch;

        PatchField f;
        ASSERT_TRUE (findPatchField (c.object, c.parameter, f));
        EXPECT_EQ (f.offset, c.offset);
        EXPECT_EQ (f.width, c.width);

        const auto change = apply (patch, c.object, c.parameter, c.msb, c.lsb);
        EXPECT_TRUE (change.fieldStored);
        EXPECT_EQ (field (c.offset, c.width, c.isSigned), c.expected);
        // Together with the read above, this pins the write to exactly width bytes at the expected
        // offset.
        expectOnlyChanged (before, c.offset, c.width);
        EXPECT_TRUE (isValidPatchRecord (patch.data()));
    }
}

TEST_F (PatchFixture, NegativeValuesAreStoredInTheFieldWidth)
{
    // -33 in two bytes is 0xFFDF, stored low byte first.
    apply (patch, 0, 4, 63, 88);
    EXPECT_EQ (patch[46], 0xDF);
    EXPECT_EQ (patch[47], 0xFF);
}

TEST_F (PatchFixture, PairsWithoutAFieldOnlyRestampTheHeader)
{
    // Objects without a block, an object past the last one, and parameters that name no field in
    // block 1 or among the globals.
    const int pairs[][2] = { { 1, 2 }, { 30, 1 }, { 34, 1 }, { 36, 1 }, { 127, 1 }, { 0, 1 }, { 0, 8 }, { 0, 55 }, { 0, 68 } };

    for (const auto& pair : pairs)
    {
        SCOPED_TRACE (::testing::Message() << pair[0] << "," << pair[1]);
        const auto before = patch;
        // Spoils the header first, so the final validity check shows that the apply restamped it
        // even though no field was written.
        patch[0] = 'x';
        patch[5] ^= 0xFF;

        const auto change = apply (patch, pair[0], pair[1], 64, 100);
        EXPECT_FALSE (change.fieldStored);
        EXPECT_FALSE (change.selectsModulationSource);
        expectOnlyChanged (before, 0, 0);
        EXPECT_TRUE (isValidPatchRecord (patch.data()));
    }
}

TEST_F (PatchFixture, OnlyModulationSourceChoicesOfABlockRefreshAPanelChange)
{
    struct Case { int object, parameter; bool fromPanel; bool refresh; };
    // From the panel, only a source choice inside a block asks for a refresh. A change from
    // elsewhere asks for one in both cases here, even for a pair with no field.
    const Case cases[] = {
        { 9, 25, true, false },
        { 9, 70, true, true },
        { 9, 80, true, true },
        { 0, 80, true, false },    // the global LFO1 waveform, not a source choice
        { 30, 70, true, false },   // no block
        { 9, 25, false, true },
        { 1, 2, false, true },
    };

    for (const auto& c : cases)
    {
        // Every case writes the same value, so only the object and parameter decide the answer.
        const auto change = apply (patch, c.object, c.parameter, 64, 1);
        EXPECT_EQ (needsPanelRefresh (change, c.fromPanel), c.refresh) << c.object << "," << c.parameter;
    }
}

TEST_F (PatchFixture, ValueChangedOnlyWhenTheStoredBytesDiffer)
{
    EXPECT_TRUE (apply (patch, 9, 25, 70, 0).valueChanged);
    // The second identical write leaves the stored bytes as they were, so it is not a change.
    EXPECT_FALSE (apply (patch, 9, 25, 70, 0).valueChanged);

    // 127,0 is 16256 − 8192 = 8064 and 127,1 is 8065; both are far above 49.
    apply (patch, 9, 85, 127, 0);
    EXPECT_FALSE (apply (patch, 9, 85, 127, 1).valueChanged);   // both limit to 49
}

TEST_F (PatchFixture, ResetPageRestoresTheDefaultsOfOneBlock)
{
    // A bias of 500 shows that the reset subtracts it from the default main value: 18000 − 500 =
    // 17500.
    setBias (10, 500);
    stampPatchHeader (patch.data());
    const auto before = patch;
    const int block = getObjectBlockOffset (10);

    resetObjectFields (patch.data(), 10);

    EXPECT_EQ (field (1180, 4, true), 18000 - 500);
    // The three four-byte fields at 8, 12 and 16 return to the time curve's ceiling, and the byte
    // at 28 returns to 255.
    EXPECT_EQ (field (block + 8, 4, false), 312076);
    EXPECT_EQ (field (block + 12, 4, false), 312076);
    EXPECT_EQ (field (block + 16, 4, false), 312076);
    EXPECT_EQ (field (block + 28, 1, false), 255);

    // Marks every byte that a parameter of object 10 names, so the loop below can check that the
    // rest is untouched.
    std::vector<bool> named (patchRecordSize, false);
    for (int parameter = 0; parameter < 128; ++parameter)
    {
        PatchField f;
        if (! findPatchField (10, parameter, f))
            continue;
        for (int i = 0; i < f.width; ++i)
            named[(size_t) (f.offset + i)] = true;
        // These five parameters have the non-zero defaults checked above; every other named field
        // resets to 0.
        if (parameter != 1 && parameter != 11 && parameter != 12 && parameter != 14 && parameter != 70)
        {
            EXPECT_EQ (readPatchField (patch.data(), f), 0) << parameter;
        }
    }

    // The bias, the unnamed bytes and every other block stay as they were.
    for (size_t i = 8; i < patchRecordSize; ++i)
    {
        if (! named[i])
        {
            ASSERT_EQ (patch[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_TRUE (isValidPatchRecord (patch.data()));

    // With a bias of −20 and a default of 0, object 2's main value becomes 0 − (−20) = 20.
    setBias (2, -20);
    resetObjectFields (patch.data(), 2);
    EXPECT_EQ (field (getObjectBlockOffset (2), 4, true), 20);
}

TEST_F (PatchFixture, ResetPageWithoutABlockOnlyRestamps)
{
    // Object 0 and the objects without a block have nothing to reset; the damaged byte 4 shows the
    // header is still restamped.
    for (int object : { 0, 30, 34, 36 })
    {
        const auto before = patch;
        patch[4] ^= 0xFF;
        resetObjectFields (patch.data(), object);
        expectOnlyChanged (before, 0, 0);
        EXPECT_TRUE (isValidPatchRecord (patch.data())) << object;
    }
}
