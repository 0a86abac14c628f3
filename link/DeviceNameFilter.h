#pragma once

#include <juce_core/juce_core.h>

// Which of the system's MIDI device names lead to the synthesizer.

// "Kelvo" as a whole word: case-sensitive, bounded by the name's ends or by characters
// that are neither letters nor digits ("2- Kelvo" yes, "MyKelvo" and "kelvo-6" no).
bool isKelvoDeviceName (const juce::String& name);

// The names to list, in the system's order: all of them, or only the synthesizer's.
juce::StringArray filterDeviceNames (const juce::StringArray& systemNames, bool hideNonKelvo);

// The lowest row whose name contains "Kelvo-6" (case-sensitive), or -1.
int findAutoConnectRow (const juce::StringArray& listedNames);
