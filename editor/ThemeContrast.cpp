/*
 * Measures the theme colour against a fixed colour, either as a luminance contrast ratio or as a
 * CIE L*a*b* distance, and keeps each usual colour only while that measure reaches its minimum.
 * Both measures decode sRGB through linear(), so they agree on what a component's light is.
 */
#include "ThemeContrast.h"

#include "CustomLook.h"

#include <cmath>

namespace
{
// An sRGB component (0..255) as linear light (0..1).
float linear (juce::uint8 component)
{
    const float v = (float) component / 255.0f;
    // The sRGB transfer curve: a straight segment near black and a 2.4 power above it.
    return v <= 0.04045f ? v / 12.92f : std::pow ((v + 0.055f) / 1.055f, 2.4f);
}

float luminance (juce::Colour c)
{
    return 0.2126f * linear (c.getRed()) + 0.7152f * linear (c.getGreen()) + 0.0722f * linear (c.getBlue());
}

struct Lab
{
    float l, a, b;
};

// sRGB to CIE L*a*b* with the D65 white point.
Lab toLab (juce::Colour c)
{
    const float r = linear (c.getRed()), g = linear (c.getGreen()), b = linear (c.getBlue());
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;

    auto f = [] (float t) { return t > 0.008856f ? std::cbrt (t) : 7.787f * t + 16.0f / 116.0f; };
    return { 116.0f * f (y) - 16.0f, 500.0f * (f (x) - f (y)), 200.0f * (f (y) - f (z)) };
}

juce::Colour firstThatStandsOut (juce::Colour usual, juce::Colour other, juce::Colour theme)
{
    // Against black the ratio is (L + 0.05) / 0.05, so black stays while the theme's luminance is
    // at least 0.1; the default dddddd has about 0.72, a ratio near 15.5.
    return ThemeContrast::contrastRatio (usual, theme) >= ThemeContrast::minimumShapeContrast ? usual : other;
}
} // namespace

namespace ThemeContrast
{
float contrastRatio (juce::Colour a, juce::Colour b)
{
    const float la = luminance (a), lb = luminance (b);
    // The 0.05 added to both sides keeps black from dividing by zero and caps the range: black on
    // white gives 1.05 / 0.05 = 21.
    return (juce::jmax (la, lb) + 0.05f) / (juce::jmin (la, lb) + 0.05f);
}

float colourDifference (juce::Colour a, juce::Colour b)
{
    const auto p = toLab (a), q = toLab (b);
    return std::hypot (p.l - q.l, p.a - q.a, p.b - q.b);
}

juce::Colour lineColour (juce::Colour theme)
{
    return firstThatStandsOut (juce::Colour (0xFF000000), juce::Colour (0xFFFFFFFF), theme);
}

juce::Colour knobDiscColour (juce::Colour theme)
{
    return firstThatStandsOut (juce::Colour (0xFF000000), juce::Colour (lightKnobDisc), theme);
}

juce::Colour frontTabColour (juce::Colour theme)
{
    const juce::Colour yellow (CustomLook::onColour);
    return colourDifference (yellow, theme) >= minimumFaceDifference ? yellow : juce::Colour (0xFFFFFFFF);
}
} // namespace ThemeContrast
