/*
 * Draws each label through TrafficLineText::choose, which picks a text, a font height and a
 * horizontal scale for the label's inner area, then paints the chosen text with the font that
 * fontFor builds from that choice.
 */
#include "TrafficLineLook.h"

#include "TrafficLineText.h"

TextFit::Choice TrafficLineLook::choiceFor (juce::Label& label)
{
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    return TrafficLineText::choose (label.getFont(), label.getText(), (float) area.getWidth(), (float) area.getHeight());
}

void TrafficLineLook::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    // While the label is being edited, only the background is painted and the text is left to the
    // label's editor.
    if (label.isBeingEdited())
        return;

    const auto choice = choiceFor (label);
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    g.setFont (TextFit::fontFor (label.getFont(), choice));
    // The choice is sized to fit: no further squeeze, one line.
    g.drawFittedText (choice.text, getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()),
                      label.getJustificationType(), 1, 1.0f);
}
