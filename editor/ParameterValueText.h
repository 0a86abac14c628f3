#pragma once

#include <JuceHeader.h>

#include <cstdint>
#include <optional>

class ControlBinding;

// The Edit page's value display: the active parameter's value in the synthesizer's own unit
// (cents and semi-tones, octaves, Hz and kHz, ms and seconds, percent, or the option's name).
// Message thread only (the option text is read from the binding's combo box).

// The text for the binding's value, object and parameter as they stand after its last send.
juce::String formatParameterValue (const ControlBinding& binding);

// The same from plain inputs; itemText is the shown option of the binding's combo box, or
// none when the binding has no combo box.
juce::String formatValueText (int object, int parameter, int32_t value,
                              const std::optional<juce::String>& itemText);

// A time given in units of 1/100 ms.
juce::String formatTimeValue (int32_t hundredthsOfMs);
