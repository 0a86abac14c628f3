/*
 * Turns MIDI traffic into status-line texts. describe tests a message's class in a fixed order
 * (controller, note on, note off, aftertouch, pitch wheel) and otherwise falls back to the raw
 * bytes in decimal. The receivedSysEx forms fill a fixed 64-char array instead of a juce::String.
 */
#include "MidiTrafficText.h"

#include <cstdio>

namespace MidiTrafficText
{
juce::String noteName (int note)
{
    // JUCE numbers the octave of note 60 by the last argument: 1 gives C1 and C-4 for note 0.
    return juce::MidiMessage::getMidiNoteName (note, true, true, 1);
}

juce::String controllerName (int controller)
{
    // JUCE gives null for controllers it has no name for; those get the numbered text.
    if (const char* name = juce::MidiMessage::getControllerName (controller))
        return name;
    return "controller: " + juce::String (controller);
}

juce::String describe (const juce::MidiMessage& m)
{
    const auto* raw = m.getRawData();
    const int size = m.getRawDataSize();

    if (m.isController())
        return controllerName (m.getControllerNumber()) + " " + juce::String (m.getControllerValue());

    // Note on excludes velocity 0, which the next test counts as note off: 90 3C 00 reads "Note
    // off".
    if (m.isNoteOn (false))
        return "Note on: " + noteName (m.getNoteNumber()) + " vel = " + juce::String ((int) m.getVelocity());

    if (m.isNoteOff (true))
        return "Note off: " + noteName (m.getNoteNumber()) + " vel = " + juce::String ((int) m.getVelocity());

    if (size >= 3 && (raw[0] & 0xF0) == 0xA0)
        return "Aftertouch " + juce::String ((int) raw[1]) + " " + juce::String ((int) raw[2]);

    if (size >= 3 && (raw[0] & 0xF0) == 0xE0)
        return "Pitch Wheel " + juce::String ((int) raw[1]) + " " + juce::String ((int) raw[2]);

    // Anything else starts with its byte count: C0 05 reads "2 bytes 192 5 ".
    juce::String text (size);
    text << " bytes ";
    for (int i = 0; i < size; ++i)
        text << (int) raw[i] << " ";
    return text;
}

std::array<char, 64> receivedSysEx (int bytesBefore)
{
    std::array<char, 64> text {};
    // snprintf cuts the text to fit the array and always ends it with a zero.
    std::snprintf (text.data(), text.size(), "Received SysEx... %d bytes", bytesBefore);
    return text;
}

std::array<char, 64> receivedSysEx (int bytesBefore, int percent)
{
    std::array<char, 64> text {};
    std::snprintf (text.data(), text.size(), "Received SysEx... %d bytes (%d%%)", bytesBefore, percent);
    return text;
}

juce::String sysExFromHost (int length)
{
    return "SyEx data received " + juce::String (length) + " bytes";
}
} // namespace MidiTrafficText
