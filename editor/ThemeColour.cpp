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

    const auto value = (juce::uint32) text.getHexValue32();
    if (digits <= 6)
        return juce::Colour (0xFF000000u | value);

    return juce::Colour (value);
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
