#pragma once

#include "TextFit.h"

#include <JuceHeader.h>

// The look of the window's traffic lines: a line's text is drawn whole in its width, at the
// line's font or a little smaller or narrower, or with the status text's short form
// (TrafficLineText), never cut off with "...". The label keeps the text as the link wrote it.
class TrafficLineLook final : public juce::LookAndFeel_V4
{
public:
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    // How the label's text is drawn in its bounds as they are now.
    TextFit::Choice choiceFor (juce::Label& label);
};
