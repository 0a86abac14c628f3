#pragma once

#include <JuceHeader.h>

#include <array>

// The traffic texts of the status lines for MIDI that passes through the link.
namespace MidiTrafficText
{
// "Note 60" reads "C1": sharps, octave = note / 12 - 4.
juce::String noteName (int note);

// JUCE's controller name, or "controller: " and the number when it has none.
juce::String controllerName (int controller);

// The text for one short message (notes, controllers, aftertouch, pitch wheel, anything else).
juce::String describe (const juce::MidiMessage& message);

// "data received" stands in on the receiving line for messages without a text of their own.
inline const char* dataReceived() noexcept { return "data received"; }

// Built without allocating: it is shown for every packet of a transfer, tens of thousands of
// times for a bulk download.
std::array<char, 64> receivedSysEx (int bytesBefore);
// The same with the share of the transfer's known size (0..100) after it.
std::array<char, 64> receivedSysEx (int bytesBefore, int percent);
juce::String sysExFromHost (int length);
} // namespace MidiTrafficText
