#include "EditKeyboard.h"

#include "MidiTrafficText.h"

EditKeyboard::EditKeyboard (juce::MidiKeyboardState& state)
    : juce::MidiKeyboardComponent (state, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    setOctaveForMiddleC (MidiTrafficText::octaveOfMiddleC);
    // The lowest shown key lies under the scroll button: let that be the B below C0, so that
    // C0's name shows whole.
    setLowestVisibleKey (47);
}

juce::String EditKeyboard::getWhiteNoteText (int note)
{
    const auto key = getRectangleForKey (note);
    if (! getLocalBounds().toFloat().contains (key))
        return {};
    for (auto* child : getChildren())
        if (child->isVisible() && child->getBounds().toFloat().intersects (key))
            return {};
    return juce::MidiKeyboardComponent::getWhiteNoteText (note);
}
