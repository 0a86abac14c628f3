#pragma once

#include <JuceHeader.h>

// Colours that stay readable on whatever theme colour the user picks: the panel's section
// lines, the disc around a knob's body and the face of the front tab keep their usual colour
// (black, black, yellow) where it stands out from the theme, and change where it would not.
namespace ThemeContrast
{
    // Contrast of two colours' relative luminance, 1 (none) to 21 (black on white), as the
    // usual accessibility guidance measures it; alpha is ignored.
    float contrastRatio (juce::Colour a, juce::Colour b);

    // Distance of two colours in CIE L*a*b* (1976), 0 (the same) to about 100 for black and
    // white; alpha is ignored. Hue counts here, where the contrast ratio sees only lightness.
    float colourDifference (juce::Colour a, juce::Colour b);

    // Thin lines and small shapes are read by their lightness alone: they need this ratio.
    constexpr float minimumShapeContrast = 3.0f;
    // A large face (a tab) is told apart by its colour as well.
    constexpr float minimumFaceDifference = 30.0f;

    constexpr juce::uint32 lightKnobDisc = 0xFFC0C0C0;

    // Black, or white on themes too dark for black.
    juce::Colour lineColour (juce::Colour theme);
    // Black, or a light grey on themes too dark for black.
    juce::Colour knobDiscColour (juce::Colour theme);
    // The yellow that marks what is on, or white on themes too close to that yellow; either
    // takes black text.
    juce::Colour frontTabColour (juce::Colour theme);
}
