#include "TextFit.h"

#include <map>

namespace TextFit
{
namespace
{
// Short forms of the option texts and button words that are too long for the boxes of the small window sizes.
// Texts already as short as the synthesizer's own screen writes them have none.
const std::map<juce::String, juce::String>& shortForms()
{
    static const std::map<juce::String, juce::String> forms {
        // output clipping
        { "SOFT CLIP", "SOFT" }, { "HARD CLIP", "HARD" }, { "DRY+SOFT CLIP", "D+S" }, { "DRY+HARD CLIP", "D+H" },
        { "SOFT+HARD CLIP", "S+H" }, { "DRY+SOFT+HARD", "D+S+H" },
        // alternate modulation destinations
        { "1 LFOX AMOUNT", "1 LFOX" }, { "2 LFO FREQ", "2 FREQ" }, { "3 LFO AMOUNT", "3 LFO" },
        { "4 EG RATE", "4 RATE" }, { "5 EG ATTACK", "5 ATK" }, { "6 EG DECAY", "6 DEC" },
        { "7 EG SUSTAIN", "7 SUS" }, { "8 EG RELEASE", "8 REL" }, { "9 EG AMOUNT", "9 EG" },
        // filter routing, noise, mixer, triggers and shapes
        { "BYPASS", "BYP" }, { "POLE-1", "P1" }, { "POLE-2", "P2" }, { "POLE-3", "P3" }, { "POLE-4", "P4" },
        { "POLE-5", "P5" }, { "POLE-6", "P6" }, { "NOISE", "NSE" }, { "NORMAL", "NORM" }, { "BOOST", "BST" },
        { "WHITE", "WHT" }, { "PINK", "PNK" }, { "FIRST", "1ST" }, { "EVERY", "EVR" }, { "HIGH", "HI" },
        { "MIDDLE", "MID" }, { "LINEAR", "LIN" }, { "SQUARE", "SQR" },
        // words on the panel's buttons
        { "PRESET", "PRE" }, { "1-SHOT", "1SHOT" },
    };
    return forms;
}

float widthAt (const juce::Font& font, const juce::String& text, float height)
{
    return font.withHeight (height).getStringWidthFloat (text);
}

// The largest height from `top` down to the minimum at which the text is no wider than `width`;
// 0 when there is none.
float largestHeightFor (const juce::Font& font, const juce::String& text, float width, float top)
{
    for (float h = top; h >= minimumHeight - 0.001f; h -= 0.5f)
        if (widthAt (font, text, h) <= width)
            return h;
    return 0.0f;
}
} // namespace

juce::String shortForm (const juce::String& text)
{
    const auto& forms = shortForms();
    const auto it = forms.find (text);
    return it != forms.end() ? it->second : text;
}

Choice choose (const juce::Font& font, const juce::String& text, float width, float height)
{
    const float top = juce::jmin (font.getHeight(), height);
    const auto shortText = shortForm (text);

    // Areas lower than the smallest font: the text is drawn as large as the area allows.
    if (top < minimumHeight)
    {
        const bool full = widthAt (font, text, top) <= width;
        const auto& t = full ? text : shortText;
        const float w = widthAt (font, t, top);
        return { t, top, w > width && w > 0.0f ? juce::jmax (minimumScale, width / w) : 1.0f, false };
    }

    // The full text, slightly squeezed if need be, before its short form.
    for (const auto* candidate : { &text, &shortText })
    {
        if (const float h = largestHeightFor (font, *candidate, width, top); h > 0.0f)
            return { *candidate, h, 1.0f, true };
        const float scale = width / widthAt (font, *candidate, minimumHeight);
        if (scale >= minimumScale)
            return { *candidate, minimumHeight, scale, true };
    }
    return { shortText, minimumHeight, minimumScale, false };
}

float widthToHold (const juce::StringArray& texts, bool allowShortForms)
{
    const juce::Font font (minimumHeight);
    float widest = 0.0f;
    for (const auto& text : texts)
    {
        float w = widthAt (font, text, minimumHeight);
        if (allowShortForms)
            w = juce::jmin (w, widthAt (font, shortForm (text), minimumHeight));
        widest = juce::jmax (widest, w * minimumScale);
    }
    return widest;
}

juce::Font fontFor (const juce::Font& font, const Choice& choice)
{
    return font.withHeight (choice.height).withHorizontalScale (font.getHorizontalScale() * choice.horizontalScale);
}
} // namespace TextFit
