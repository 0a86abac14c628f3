#pragma once

#include <JuceHeader.h>

// The editor's theme colour as stored in setting "bgColour", and the page text colour that
// goes with it.
namespace ThemeColour
{
    // What the Settings page shows and the window paints, always opaque: the stored default
    // "dddddd" and any text of up to six hex digits are RGB (a stored "ff0000" is red, not
    // transparent); of longer texts the last six digits give the colour and any alpha written
    // before them is ignored. A text without any hex digit falls back to the default light grey.
    juce::Colour fromSetting (const juce::String& text);

    // What the Settings page stores: lower-case hex without leading zeros of the opaque
    // colour, so always eight digits beginning "ff".
    juce::String toSetting (juce::Colour colour);

    // Black on light colours, white on dark ones: perceived brightness (alpha ignored) of at
    // least 0.5 gives black.
    juce::Colour textColourFor (juce::Colour colour);

    constexpr juce::uint32 defaultColour = 0xFFDDDDDD;
}
