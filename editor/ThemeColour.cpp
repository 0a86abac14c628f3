#include "ThemeColour.h"

#include <cmath>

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
    const float r = colour.getFloatRed(), g = colour.getFloatGreen(), b = colour.getFloatBlue();
    const float brightness = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    return brightness >= 0.5f ? juce::Colour (0xFF000000) : juce::Colour (0xFFFFFFFF);
}
}
