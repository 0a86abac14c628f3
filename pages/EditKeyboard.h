#pragma once

#include <JuceHeader.h>

// The Edit page's on-screen keyboard. Its keys are named as the status lines name notes, and
// a key that lies partly under a scroll button or past the edge shows no name rather than a
// cut one.
class EditKeyboard : public juce::MidiKeyboardComponent
{
public:
    explicit EditKeyboard (juce::MidiKeyboardState& state);

    // The name written on a white key ("C1"), or nothing.
    juce::String getWhiteNoteText (int midiNoteNumber) override;
};
