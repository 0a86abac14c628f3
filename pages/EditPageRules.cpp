/*
 * Implements the Edit page's rules that need no widget: the preset labels, the step arithmetic, a
 * rename check made on patch record bytes, and the three-byte MIDI messages for keys and
 * controllers.
 */
#include "EditPageRules.h"

#include "PatchRecord.h"

#include <cstring>

namespace EditPageRules
{
juce::String presetItemText (int index, const juce::String& name, bool modified)
{
    const int number = index + 1;
    // Numbers are 1-based; only 1..9 get a leading zero, so index 99 gives "[100]".
    juce::String text = (number < 10 ? "[0" : "[") + juce::String (number) + "] " + name;
    return modified ? "*" + text : text;
}

int steppedValue (int value, Step step, int largeStep) noexcept
{
    switch (step)
    {
        case Step::up:        return value + 1;
        case Step::down:      return value - 1;
        case Step::upLarge:   return value + largeStep;
        case Step::downLarge: return value - largeStep;
    }
    // Reached only for a Step value outside the four cases, which leaves the value unchanged.
    return value;
}

std::array<char, 17> renameChars (const juce::String& text)
{
    std::array<char, 17> chars {};
    toPatchNameChars (text.toStdString(), chars.data());
    return chars;
}

bool renameChangesName (const juce::String& text, const juce::String& storedName)
{
    // Compare what would be stored: the name as the worker writes it from the request.
    uint8_t proposed[patchRecordSize] {};
    uint8_t current[patchRecordSize] {};
    // Both names go into zeroed records, and only the name bytes are compared, so the rest of the
    // record does not matter.
    writePatchName (renameChars (text).data(), proposed);
    setPatchName (storedName.toStdString(), current);
    return std::memcmp (proposed + recordNameOffset, current + recordNameOffset, recordNameLength) != 0;
}

std::array<uint8_t, 3> noteOnMessage (uint8_t channel, int note) noexcept
{
    // Velocity is fixed at 64 for note-on and note-off; the note is masked to 7 bits, so 130
    // becomes 2.
    return { (uint8_t) (0x90 | channel), (uint8_t) (note & 0x7F), 64 };
}

std::array<uint8_t, 3> noteOffMessage (uint8_t channel, int note) noexcept
{
    return { (uint8_t) (0x80 | channel), (uint8_t) (note & 0x7F), 64 };
}

std::array<uint8_t, 3> controllerMessage (uint8_t channel, int slider, double value) noexcept
{
    // Truncation comes before clamping: 127.9 gives 127, -0.5 gives 0 and 200 gives 127.
    const int v = juce::jlimit (0, 127, (int) value);
    return { (uint8_t) (0xB0 | channel), (uint8_t) (slider + 1), (uint8_t) v };
}
} // namespace EditPageRules
