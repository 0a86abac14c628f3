#pragma once

#include <JuceHeader.h>

// How a text is made to fit a small box on the smaller window sizes: first a smaller font
// (down to the smallest that still reads well), then the text's short form, then a slight
// horizontal squeeze. Widgets that draw through it never show a text cut off with "...".
namespace TextFit
{
// The smallest font height and the narrowest horizontal scale a text is drawn at.
constexpr float minimumHeight = 9.0f;
constexpr float minimumScale = 0.8f;

struct Choice
{
    juce::String text;          // the text itself or its short form
    float height = 0.0f;        // font height to draw it at
    float horizontalScale = 1.0f;
    bool fits = false;          // false: even the short form at the smallest font is too wide
};

// The shortest form an option text has (for example "DRY+SOFT+HARD" reads "D+S+H"); the text
// itself when it has none.
juce::String shortForm (const juce::String& text);

// The way to draw `text` in an area of width x height with a font of at most `font`'s height.
Choice choose (const juce::Font& font, const juce::String& text, float width, float height);

// The narrowest width that holds every one of the texts (in full, or else in short form) at the
// smallest font.
float widthToHold (const juce::StringArray& texts, bool allowShortForms);

// The height of `font` scaled to the chosen size.
juce::Font fontFor (const juce::Font& font, const Choice& choice);
} // namespace TextFit
