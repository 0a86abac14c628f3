/*
 * Turns a parameter's raw integer into display text. classOf picks a value class: object 0 by
 * parameter ranges, any other object by single parameter numbers. groupOf sorts objects into
 * master, oscillator, filter or plain, and formatValueText combines class and group to choose a
 * formatter. The formatters work in integer fixed point and print through fixed, so their decimals
 * come from integer division.
 */
#include "ParameterValueText.h"

#include "ControlBinding.h"
#include "TimeCurve.h"
#include "ValueCurves.h"

#include <cmath>

namespace
{
enum class ValueClass
{
    plainNumber,
    itemText,
    mainValue,
    bipolarAmount,
    percentUnsigned,
    percentSigned,
    egDelay,
    envelopeTime,
    lfoRate
};

enum class Group { master, osc, filter, plain };

bool inRange (int p, int first, int last) noexcept { return p >= first && p <= last; }

ValueClass classOf (int object, int parameter) noexcept
{
    if (object == 0)
    {
        if (inRange (parameter, 4, 7))    return ValueClass::lfoRate;
        if (inRange (parameter, 12, 15))  return ValueClass::egDelay;
        if (inRange (parameter, 20, 23) || inRange (parameter, 28, 31) || inRange (parameter, 44, 47))
            return ValueClass::envelopeTime;
        if (inRange (parameter, 36, 39))  return ValueClass::percentUnsigned;
        if (inRange (parameter, 72, 75) || inRange (parameter, 80, 83)
            || inRange (parameter, 88, 91) || inRange (parameter, 104, 107))
            return ValueClass::itemText;
        return ValueClass::plainNumber;
    }

    switch (parameter)
    {
        case 1:
            return ValueClass::mainValue;
        case 5: case 20: case 26: case 30: case 35: case 40: case 45: case 50: case 55:
            return ValueClass::bipolarAmount;
        case 10:
            return ValueClass::egDelay;
        case 11: case 12: case 14:
            return ValueClass::envelopeTime;
        case 13:
            return ValueClass::percentUnsigned;
        case 25:
            return ValueClass::lfoRate;
        case 31: case 36: case 41: case 46: case 51: case 56:
            return ValueClass::percentSigned;
        case 64: case 65: case 70: case 71: case 75: case 80: case 85: case 86: case 88:
        case 90: case 95: case 100: case 105: case 110: case 115:
            return ValueClass::itemText;
        default:
            return ValueClass::plainNumber;
    }
}

Group groupOf (int object) noexcept
{
    if (object == 1)
        return Group::master;
    if (object == 3 || object == 10 || object == 17)
        return Group::osc;
    if (object == 24 || object == 27 || object == 31)
        return Group::filter;
    return Group::plain;
}

// q / 10^decimals, printed with exactly that many decimals. Every caller divides an integer
// by the matching power of ten, so the digits are exact and need no rounding.
juce::String fixed (int64_t q, int decimals)
{
    // fixed(-1234, 2) gives "-12.34" and fixed(5, 2) gives "0.05": the sign is printed apart from
    // the magnitude, and the remainder is zero-padded.
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;

    const int64_t magnitude = q < 0 ? -q : q;
    juce::String text (q < 0 ? "-" : "");
    text << juce::String (magnitude / scale);

    if (decimals > 0)
        text << "." << juce::String (magnitude % scale).paddedLeft ('0', decimals);
    return text;
}

juce::String withPlus (bool plus, const juce::String& text)
{
    return plus ? "+" + text : text;
}

juce::String percentText (int32_t value, bool isSigned, Group group)
{
    // Scales 0..4095 to a truncated whole percent, so 2048 gives 50. The filter group adds a plus
    // for any positive raw value, so value 20 reads "+0 %".
    const int32_t p = value * 100 / 4095;
    const bool plus = group == Group::filter ? value > 0 : (isSigned && p > 0);
    return withPlus (plus, juce::String (p)) + " %";
}

juce::String pitchText (int32_t cents)
{
    // Within ±99 the value shows as cents; beyond that as hundredths of a semi-tone, so 150 reads
    // "+1.50 semi-tones".
    const juce::String number = (cents >= -99 && cents <= 99) ? juce::String (cents) + " cents"
                                                               : fixed (cents, 2) + " semi-tones";
    return withPlus (cents > 0, number);
}

juce::String cutoffText (int32_t value, int base)
{
    if (value > 4095)
        return "?";

    // Computes 110 Hz times 2^((value - base) / 333). A value equal to base gives 110 Hz, each
    // further 333 steps doubles it, and the result is capped at 24000.
    const float g = std::log (2.0f) / 333.0f;
    auto f = (int32_t) (std::exp ((float) value * g) * (110.0f / std::exp ((float) base * g)));
    if (f >= 24000)
        f = 24000;

    // Truncating: 12345 reads "12.3 kHz" and 2345 reads "2.34 kHz".
    if (f > 10000)
        return fixed (f / 100, 1) + " kHz";
    if (f > 1000)
        return fixed (f / 10, 2) + " kHz";
    return juce::String (f) + " Hz";
}

juce::String filterModulationText (int32_t value)
{
    // Hundredths of an octave at 333 steps per octave, so 333 reads "+1.00 octave". From ±1000
    // hundredths one decimal is dropped: 4000 gives q 1201 and reads "+12.0 octave".
    const int32_t q = value * 100 / 333;
    const juce::String number = (q >= -999 && q <= 999) ? fixed (q, 2) : fixed (q / 10, 1);
    return withPlus (q > 0, number) + " octave";
}

juce::String lfoRateText (int32_t value, const std::optional<juce::String>& itemText)
{
    // A negative raw rate shows the combo box's option text instead of a frequency.
    if (value < 0)
        return itemText.value_or (juce::String());

    const auto r = (uint32_t) rateCurve (value);
    uint32_t g;
    // g is in thousandths of Hz. Every branch computes r x 840000 / 2^19, but shifts low bits off
    // r first, which leaves room in the 32-bit product for larger r.
    if (r < 4096)
        g = (r * 840000u) >> 19;
    else if (r < 65536)
        g = ((r >> 2) * 210000u) >> 15;
    else
        g = ((r >> 8) * 210000u) >> 9;

    // 123456 reads "123 Hz", 12345 reads "12.3 Hz", 1234 reads "1.23 Hz" and 999 reads "0.999 Hz".
    if (g > 100000)
        return juce::String (g / 1000) + " Hz";
    if (g > 10000)
        return fixed (g / 100, 1) + " Hz";
    if (g > 1000)
        return fixed (g / 10, 2) + " Hz";
    return fixed (g, 3) + " Hz";
}

juce::String envelopeTimeText (int32_t value)
{
    // The curve value is clamped to at least 1, so the division is never by zero.
    const auto c = (uint32_t) std::max (timeCurve (value), 1);
    return formatTimeValue ((int32_t) (31207600u / c));
}
} // namespace

juce::String formatTimeValue (int32_t t)
{
    // t is in hundredths of ms: 1234567 reads "12.3 seconds", 123456 reads "1.23 seconds", 12345
    // reads "123 ms", 1234 reads "12.3 ms" and 123 reads "1.23 ms".
    if (t >= 1000000)
        return fixed (t / 10000, 1) + " seconds";
    if (t >= 100000)
        return fixed (t / 1000, 2) + " seconds";
    if (t >= 10000)
        return juce::String (t / 100) + " ms";
    if (t >= 1000)
        return fixed (t / 10, 1) + " ms";
    return fixed (t, 2) + " ms";
}

juce::String formatValueText (int object, int parameter, int32_t value,
                              const std::optional<juce::String>& itemText)
{
    const Group group = groupOf (object);

    switch (classOf (object, parameter))
    {
        case ValueClass::plainNumber:
            return juce::String (value);

        case ValueClass::itemText:
            return itemText.value_or (juce::String());

        case ValueClass::mainValue:
            switch (group)
            {
                // Master counts 75 steps per 100 cents, so 75 reads "+1.00 semi-tones". An
                // oscillator is centred on 6000, so 6000 reads "0 cents".
                case Group::master: return pitchText (value * 100 / 75);
                case Group::osc:    return pitchText (value - 6000);
                case Group::filter: return cutoffText (value, object == 24 ? 700 : 500);
                case Group::plain:  return percentText (value, false, group);
            }
            break;

        case ValueClass::bipolarAmount:
            switch (group)
            {
                case Group::master:
                case Group::osc:    return pitchText (value * 100 / 75);
                case Group::filter: return filterModulationText (value);
                case Group::plain:  return percentText (value, true, group);
            }
            break;

        case ValueClass::percentUnsigned:
            return percentText (value, false, object == 0 ? Group::plain : group);

        case ValueClass::percentSigned:
            return percentText (value, true, group);

        case ValueClass::egDelay:
            // The product is widened to 64 bits; 1680 raw units make one second.
            return formatTimeValue ((int32_t) ((int64_t) value * 100000 / 1680));

        case ValueClass::envelopeTime:
            return envelopeTimeText (value);

        case ValueClass::lfoRate:
            return lfoRateText (value, itemText);
    }
    return "?";
}

juce::String formatParameterValue (const ControlBinding& binding)
{
    std::optional<juce::String> itemText;
    // Without a combo box, the item-text classes show an empty string.
    if (binding.getComboBox() != nullptr)
        itemText = binding.getItemText();

    return formatValueText (binding.getObjectNumber(), binding.getParameterNumber(),
                            binding.getValue(), itemText);
}
