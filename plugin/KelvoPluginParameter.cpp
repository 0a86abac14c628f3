#include "KelvoPluginParameter.h"
#include "KelvoEditPluginAudioProcessor.h"

namespace
{
KelvoPluginParameter::ValueClass classify (int object, int parameter) noexcept
{
    using VC = KelvoPluginParameter::ValueClass;

    if (parameter == 1 && (object == 3 || object == 10 || object == 17))
        return VC::oscillatorPitch;
    if (object >= 1 && object <= 35 && (parameter == 5 || parameter == 20 || parameter == 26))
        return VC::bipolar;
    if (object == 1 && parameter == 1)
        return VC::bipolar;
    return VC::plain;
}
} // namespace

KelvoPluginParameter::KelvoPluginParameter (KelvoEditPluginAudioProcessor& owner, const juce::String& parameterID,
                                            const juce::String& parameterName, int object, int parameter,
                                            int minimum, int maximum)
    : juce::AudioParameterInt (juce::ParameterID (parameterID, 1), parameterName, minimum, maximum,
                               juce::jlimit (minimum, maximum, 2048)),
      objectNumber (object),
      parameterNumber (parameter),
      processor (owner),
      valueClass (classify (object, parameter))
{
}

KelvoPluginParameter::~KelvoPluginParameter() = default;

void KelvoPluginParameter::encodeRecord (int n, uint8_t* record) const noexcept
{
    const int w = valueClass == ValueClass::oscillatorPitch ? n : n + 8192;
    record[0] = (uint8_t) objectNumber;
    record[1] = (uint8_t) parameterNumber;
    record[2] = (uint8_t) ((w / 128) & 0x7F);
    record[3] = (uint8_t) (w % 128);
}

float KelvoPluginParameter::normalisedFromRecord (const uint8_t* record) const noexcept
{
    const int raw = record[2] * 128 + record[3];
    const int v = raw - 8192;

    switch (valueClass)
    {
        case ValueClass::bipolar:         return (float) v / 8190.0f + 0.5f;
        case ValueClass::oscillatorPitch: return (float) raw / 12000.0f;
        case ValueClass::plain:           break;
    }
    return (float) v / 4095.0f;
}

void KelvoPluginParameter::valueChanged (int newValue)
{
    int expected = echoValue.load();
    if (expected != noEcho)
    {
        const bool isEcho = expected == newValue;
        if (echoValue.compare_exchange_strong (expected, noEcho) && isEcho)
            return;
    }

    uint8_t record[4];
    encodeRecord (newValue, record);
    processor.writeParameterRecord (record);
}

void KelvoPluginParameter::setFromSynth (const uint8_t* record)
{
    const float f = normalisedFromRecord (record);
    // The integer JUCE will make of f (limited to the range, rounded).
    const int target = juce::roundToInt (convertFrom0to1 (f));

    // AudioParameterInt hides these; the host sees them through the base class.
    auto& asHostParameter = static_cast<juce::AudioProcessorParameter&> (*this);

    beginChangeGesture();

    echoValue.store (target);
    asHostParameter.setValue (f);

    // The host is told the value the parameter now holds: a synthesizer value outside the
    // range would otherwise reach it as a normalised value outside 0..1. Its echo, should
    // the host hand the value straight back, is not sent to the synthesizer either.
    echoValue.store (target);
    sendValueChangedMessageToListeners (asHostParameter.getValue());

    endChangeGesture();
}
