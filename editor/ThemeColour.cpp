#include "ThemeColour.h"

namespace ThemeColour
{
juce::Colour fromSetting (const juce::String& text)
{
    int digits = 0;
    for (auto c : text)
        if (juce::CharacterFunctions::getHexDigitValue (c) >= 0)
            ++digits;

    if (digits == 0)
        return juce::Colour (defaultColour);

    // The theme is always opaque: a page painted in a see-through colour shows whatever the
    // host draws behind it, and the text colour chosen for it no longer reads. Seven digits,
    // or eight with an alpha below ff, keep their colour and lose their transparency.
    const auto value = (juce::uint32) text.getHexValue32();
    return juce::Colour (0xFF000000u | (value & 0x00FFFFFFu));
}

juce::String toSetting (juce::Colour colour)
{
    return juce::String::toHexString ((int) colour.withAlpha ((juce::uint8) 0xFF).getARGB()).toLowerCase();
}

juce::Colour textColourFor (juce::Colour colour)
{
    // Fully opaque black or white laid over the colour leaves just that black or white.
    return colour.contrasting (1.0f);
}
}
