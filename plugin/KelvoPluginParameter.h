#pragma once

#include <JuceHeader.h>

#include <atomic>
#include <climits>
#include <cstdint>

class KelvoEditPluginAudioProcessor;

// One host parameter bound to a synthesizer parameter (object, parameter number). A host
// change becomes a 4-byte NRPN record for the worker; a value that came from the synthesizer
// (or the panel) is taken without sending it back.
class KelvoPluginParameter : public juce::AudioParameterInt
{
public:
    enum class ValueClass { plain, bipolar, oscillatorPitch };

    KelvoPluginParameter (KelvoEditPluginAudioProcessor& owner, const juce::String& parameterID,
                          const juce::String& parameterName, int objectNumber, int parameterNumber,
                          int minimum, int maximum);
    ~KelvoPluginParameter() override;

    const int objectNumber;
    const int parameterNumber;

    ValueClass getValueClass() const noexcept { return valueClass; }

    // The record the host's value n becomes: [object, parameter, value MSB, value LSB].
    void encodeRecord (int n, uint8_t* record) const noexcept;

    // The normalised value (single precision) of a record's 14-bit value for this parameter.
    float normalisedFromRecord (const uint8_t* record) const noexcept;

    // Takes a value from the synthesizer: moves the parameter and tells the host, inside a
    // change gesture, without sending anything back. Message thread.
    void setFromSynth (const uint8_t* record);

protected:
    void valueChanged (int newValue) override;

private:
    static constexpr int noEcho = INT_MIN;

    KelvoEditPluginAudioProcessor& processor;
    const ValueClass valueClass;

    // The integer value just set from the synthesizer, whose echo (the parameter's own
    // valueChanged, and the host calling back with the value it was told) is not sent.
    // One echo is swallowed per arming; any other value disarms it and is sent.
    std::atomic<int> echoValue { noEcho };

    JUCE_DECLARE_NON_COPYABLE (KelvoPluginParameter)
};
