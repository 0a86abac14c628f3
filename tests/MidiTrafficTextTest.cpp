/*
 * Checks the one-line texts that describe MIDI traffic. Kinds with their own wording (notes, some
 * named controllers, aftertouch, pitch wheel) get that wording. Other messages fall back to a byte
 * count followed by each byte in decimal, each byte with a trailing blank.
 */
#include "MidiTrafficText.h"

#include <gtest/gtest.h>

TEST (MidiTrafficText, TextsOfEachMessageClass)
{
    struct Case { juce::MidiMessage message; const char* text; };
    // A note-on with velocity 0 reads as note off. The octave is note / 12 − 4, so 60 gives C1, 0
    // gives C-4 and 127 gives 10 − 4 = 6, that is G6.
    const Case cases[] = {
        { juce::MidiMessage (0x90, 60, 100), "Note on: C1 vel = 100" },
        { juce::MidiMessage (0x91, 0, 1), "Note on: C-4 vel = 1" },
        { juce::MidiMessage (0x90, 61, 0), "Note off: C#1 vel = 0" },
        { juce::MidiMessage (0x80, 127, 64), "Note off: G6 vel = 64" },
        { juce::MidiMessage (0xB0, 38, 5), "Data Entry (fine) 5" },
        { juce::MidiMessage (0xB0, 99, 2), "Non-registered Parameter (coarse) 2" },
        { juce::MidiMessage (0xB0, 0, 1), "Bank Select 1" },
        { juce::MidiMessage (0xB0, 3, 9), "controller: 3 9" },
        { juce::MidiMessage (0xA0, 60, 33), "Aftertouch 60 33" },
        { juce::MidiMessage (0xE0, 0, 64), "Pitch Wheel 0 64" },
        { juce::MidiMessage (0xC0, 5), "2 bytes 192 5 " },
        { juce::MidiMessage (0xD0, 7), "2 bytes 208 7 " },
        { juce::MidiMessage (0xF8), "1 bytes 248 " },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MidiTrafficText::describe (c.message), juce::String (c.text));

    // receivedSysEx yields a character buffer, hence the C-string compare, while sysExFromHost
    // compares as a string; its expected text is kept exactly as the code spells it.
    EXPECT_STREQ (MidiTrafficText::receivedSysEx (174).data(), "Received SysEx... 174 bytes");
    EXPECT_EQ (MidiTrafficText::sysExFromHost (12), "SyEx data received 12 bytes");
}
