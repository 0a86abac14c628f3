#pragma once

#include <JuceHeader.h>

#include <array>
#include <cstdint>

// Small rules of the Edit page that need no widget: preset item texts, step sizes, the
// rename decision and the bytes of the keyboard and controller messages.
namespace EditPageRules
{
// "[07] Name" for index 6, "[12] Name" for index 11; a modified preset gets a leading "*".
juce::String presetItemText (int index, const juce::String& name, bool modified);

enum class Step
{
    up,         // "+"
    down,       // "-"
    upLarge,    // "++"
    downLarge   // "--"
};

// The value a step button asks for (the binding limits it to its range).
int steppedValue (int value, Step step, int largeStep) noexcept;

// The 17 bytes the rename request carries: the text's first 16 characters as UTF-8 (at most
// 16 bytes, whole characters), spaces after them, a zero right after the copied bytes.
std::array<char, 17> renameChars (const juce::String& text);

// A rename is worth posting only when it would change the current preset's stored name
// (storedName: the 16 characters as stored).
bool renameChangesName (const juce::String& text, const juce::String& storedName);

// Edit-page notes and controllers carry the link's channel value OR-ed in unchanged.
std::array<uint8_t, 3> noteOnMessage (uint8_t channel, int note) noexcept;
std::array<uint8_t, 3> noteOffMessage (uint8_t channel, int note) noexcept;
// slider 0..3 sends controller 1..4; the value is truncated and kept to 0..127.
std::array<uint8_t, 3> controllerMessage (uint8_t channel, int slider, double value) noexcept;
} // namespace EditPageRules
