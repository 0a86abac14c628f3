/*
 * Checks the texts shown for parameter values. formatValueText picks a unit, a sign and a number
 * of decimals from the object and parameter numbers, and returns the combo text for options and
 * sync divisions. formatTimeValue scales a time to ms or seconds with three digits. The curve
 * helpers behind these texts are checked here too: rate and time curves, and the decoding of
 * four-byte records into values.
 */
#include "ParameterValueText.h"
#include "TimeCurve.h"
#include "ValueCurves.h"

#include <gtest/gtest.h>

namespace
{
// One row: a label for failure output, the object and parameter numbers, the raw value and the
// text expected.
struct TextCase
{
    const char* what;
    int object;
    int parameter;
    int32_t value;
    const char* expected;
};

// Worked values, plus the boundaries that switch the unit or the number of decimals.
const TextCase textCases[] = {
    { "envelope time at 0", 5, 11, 0, "1.00 ms" },
    { "envelope time at 4095", 5, 12, 4095, "34.6 seconds" },
    { "global EG release", 0, 44, 0, "1.00 ms" },
    { "EG delay at 1", 5, 10, 1, "0.59 ms" },
    { "EG delay at 4095", 5, 10, 4095, "2.43 seconds" },
    { "global EG delay", 0, 13, 4095, "2.43 seconds" },
    { "LFO rate at 0", 5, 25, 0, "0.000 Hz" },
    { "LFO rate at 1000", 5, 25, 1000, "8.09 Hz" },
    { "LFO rate at 4095", 5, 25, 4095, "452 Hz" },
    { "global LFO rate", 0, 4, 1000, "8.09 Hz" },
    { "cut-off at 0, LPF1", 24, 1, 0, "25 Hz" },
    { "cut-off at 0, HPF", 27, 1, 0, "38 Hz" },
    { "cut-off at 0, LPF2", 31, 1, 0, "38 Hz" },
    { "cut-off at 4095", 24, 1, 4095, "24.0 kHz" },
    { "cut-off over 1 kHz", 24, 1, 2000, "1.64 kHz" },
    { "cut-off out of range", 27, 1, 4096, "?" },
    { "master pitch 0", 1, 1, 0, "0 cents" },
    { "master pitch 75", 1, 1, 75, "+1.00 semi-tones" },
    { "master pitch -4095", 1, 1, -4095, "-54.60 semi-tones" },
    { "master pitch -74", 1, 1, -74, "-98 cents" },
    { "oscillator pitch 6000", 3, 1, 6000, "0 cents" },
    { "oscillator pitch 6099", 10, 1, 6099, "+99 cents" },
    { "oscillator pitch 6100", 17, 1, 6100, "+1.00 semi-tones" },
    { "oscillator pitch 12000", 3, 1, 12000, "+60.00 semi-tones" },
    { "oscillator amount in pitch units", 3, 5, -75, "-1.00 semi-tones" },
    { "filter modulation 333", 24, 5, 333, "+1.00 octave" },
    { "filter modulation -4095", 31, 20, -4095, "-12.2 octave" },
    { "filter modulation near zero", 27, 26, -10, "-0.03 octave" },
    { "level 4095", 2, 1, 4095, "100 %" },
    { "amount 2048", 2, 5, 2048, "+50 %" },
    { "amount -2048", 2, 5, -2048, "-50 %" },
    { "sustain has no sign", 2, 13, 4095, "100 %" },
    { "alternate amount signed", 2, 31, 4095, "+100 %" },
    { "filter percent shows + from 1", 24, 13, 1, "+0 %" },
    { "filter percent at 0", 24, 31, 0, "0 %" },
    { "global sustain", 0, 36, 2048, "50 %" },
    { "plain number", 5, 72, 3, "3" },
    { "global plain number", 0, 52, 2, "2" },
    { "option without combo", 5, 64, 2, "" },
    { "sync division without combo", 0, 5, -1, "" },
};

TEST (ParameterValueText, TextsByClassAndGroup)
{
    // With std::nullopt there is no combo text, so options and sync divisions come back empty, as
    // the last two rows show.
    for (const auto& c : textCases)
        EXPECT_EQ (formatValueText (c.object, c.parameter, c.value, std::nullopt), juce::String (c.expected))
            << c.what;
}

TEST (ParameterValueText, OptionsAndSyncDivisionsShowTheComboText)
{
    const std::optional<juce::String> shown (juce::String ("1/32."));
    // A given combo text replaces the text of options and sync divisions, whatever their value.
    EXPECT_EQ (formatValueText (0, 5, -1, shown), "1/32.");
    EXPECT_EQ (formatValueText (0, 81, 3, shown), "1/32.");
    EXPECT_EQ (formatValueText (7, 70, 255, shown), "1/32.");
    // Object 0, parameter 5 reads as a sync division at -1 but as a rate at 1000, where the combo
    // text is ignored.
    EXPECT_EQ (formatValueText (0, 5, 1000, shown), "8.09 Hz");
}

TEST (ParameterValueText, TimeTextsAtEveryUnitBoundary)
{
    // Inputs are in hundredths of a millisecond, and digits are cut rather than rounded: 99999
    // gives 999.99, shown as 999 ms, and 3467511 gives 34.675 s, shown as 34.6.
    const std::pair<int32_t, const char*> cases[] = {
        { 0, "0.00 ms" },  { 999, "9.99 ms" },   { 1000, "10.0 ms" },  { 9999, "99.9 ms" },
        { 10000, "100 ms" }, { 99999, "999 ms" }, { 100000, "1.00 seconds" },
        { 999999, "9.99 seconds" }, { 1000000, "10.0 seconds" }, { 3467511, "34.6 seconds" },
    };
    for (const auto& [t, expected] : cases)
        EXPECT_EQ (formatTimeValue (t), juce::String (expected)) << t;
}

TEST (ValueCurves, RateCurveLimitsItsInputWhereTheCubeStillFits)
{
    // Inputs past ±8379 act as ±8379, while 8379 still gives more than 8378, so the limit sits
    // exactly there. The curve is odd: -x gives -f(x).
    EXPECT_EQ (rateCurve (0), 0);
    EXPECT_EQ (rateCurve (1000), 5054);
    EXPECT_EQ (rateCurve (10000), rateCurve (8379));
    EXPECT_EQ (rateCurve (-10000), rateCurve (-8379));
    EXPECT_EQ (rateCurve (-1000), -rateCurve (1000));
    EXPECT_GT (rateCurve (8379), rateCurve (8378));
}

TEST (ValueCurves, TimeCurveInverseUndoesTheStoredCurve)
{
    // Stored values 0 to 4095 survive the round trip. The inverse runs the other way: times 0 and
    // 1 give 4095, and times of 312076 or more give 0.
    for (int v : { 0, 1, 100, 2048, 3000, 4095 })
        EXPECT_EQ (timeCurveInverse (timeCurve (v)), v) << v;

    EXPECT_EQ (timeCurveInverse (0), 4095);
    EXPECT_EQ (timeCurveInverse (1), 4095);
    EXPECT_EQ (timeCurveInverse (312076), 0);
    EXPECT_EQ (timeCurveInverse (1000000), 0);
}

TEST (ValueCurves, RecordValuesAreOffsetOrTripledAndLimited)
{
    const uint8_t centre[] = { 5, 1, 64, 0 };
    const uint8_t top[] = { 5, 1, 127, 127 };
    const uint8_t low[] = { 5, 1, 0, 0 };
    const uint8_t pitch[] = { 3, 1, 46, 112 };

    // The MSB and LSB form a 14-bit value: 64/0 is 8192, the centre, and reads 0. 127/127 and 0/0
    // are limited to ±4095, and with a range of 0 to 3 the top value is limited to 3.
    EXPECT_EQ (decodeRecordValue (-4095, 4095, centre), 0);
    EXPECT_EQ (decodeRecordValue (-4095, 4095, top), 4095);
    EXPECT_EQ (decodeRecordValue (-4095, 4095, low), -4095);
    EXPECT_EQ (decodeRecordValue (0, 3, top), 3);
    // 46 × 128 + 112 = 6000, tripled to 18000. Top is 16383 × 3 = 49149, limited to 36000.
    EXPECT_EQ (decodePitchRecordValue (pitch), 18000);
    EXPECT_EQ (decodePitchRecordValue (top), 36000);
}
} // namespace
